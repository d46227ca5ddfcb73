/*
 * Turns held function keys into changes of GL state, scene settings and the window title. Each
 * frame update runs the cooldown and, once it has passed, lets act handle at most one key; act
 * reports whether one was held, which restarts the cooldown. The flags record what was last
 * applied, so switches can hand them out and restore can apply a kept set without the keys. Both
 * ways change texture filters through setFilters.
 */
#include "app/DisplayOptions.h"

#include "game/Terrain.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Texture.h"
#include "scene/Input.h"
#include "scene/ColorModes.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/WheelTrack.h"

#include <iostream>
#include <sstream>

namespace {
constexpr int WaterColorMode = ColorMode::Water;
constexpr int WaterOpaqueColorMode = ColorMode::SelfLit;
constexpr int MipmapModes = 3;
// Indexed by mipmapMode. The minification filter alone decides whether GL reads mip levels, so
// GL_LINEAR stands for off.
constexpr int MipmapFilters[MipmapModes] = {GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};

void say(const char* message) { std::cout << message << std::endl; }
}

DisplayOptions::DisplayOptions(Scene* scene, const char* title, std::vector<std::unique_ptr<Texture>>* textures)
    : scene(scene)
    , title(title)
    , textures(textures)
{
    particleShader = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particle.frag");
    particleNoAShader = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particleNoA.frag");
}

DisplayOptions::~DisplayOptions()
{
    particleNoAShader.reset();
    particleShader.reset();
}

void DisplayOptions::setFilters(bool setMagnification, int magnification, int minification)
{
    // Gathered anew on every call, so textures added to the list since the last one are included.
    std::vector<GLuint> names{scene->sun->depthTexture()};
    for (const auto& texture : *textures)
        names.push_back(texture->id());
    for (const GLuint name : names) {
        glBindTexture(GL_TEXTURE_2D, name);
        // GL has no mip-map filters for magnification, so F5 passes false and its 0 never reaches
        // GL.
        if (setMagnification)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

bool DisplayOptions::act()
{
    const Input& input = *scene->input;
    if (input.keyDown(GLFW_KEY_F1)) {
        say("No help");
    } else if (input.keyDown(GLFW_KEY_F2)) {
        showFrameTime = !showFrameTime;
        // From now on update no longer writes the title, so without this the last readout would
        // stay in it.
        if (!showFrameTime)
            scene->input->setTitle(title);
        say(showFrameTime ? "Frame time turned on" : "Frame time turned off");
    } else if (input.keyDown(GLFW_KEY_F3)) {
        wireframe = !wireframe;
        glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
        say(wireframe ? "Wire frame turned on" : "Wire frame turned off");
    } else if (input.keyDown(GLFW_KEY_F4)) {
        nearestFilter = !nearestFilter;
        const int filter = nearestFilter ? GL_NEAREST : GL_LINEAR;
        setFilters(true, filter, filter);
        say(nearestFilter ? "Texture quality is set to nearest" : "Texture quality is set to linear");
    } else if (input.keyDown(GLFW_KEY_F5)) {
        // Goes round 0, 1, 2. From the initial 2 the first press gives (2 + 1) % 3 = 0,
        // mip-mapping off.
        mipmapMode = (mipmapMode + 1) % MipmapModes;
        static const char* messages[MipmapModes] = {"MipMap is off", "MipMap quality is set to nearest",
                                                    "MipMap quality is set to linear"};
        setFilters(false, 0, MipmapFilters[mipmapMode]);
        say(messages[mipmapMode]);
    } else if (input.keyDown(GLFW_KEY_F6) || input.keyDown(GLFW_KEY_F7)) {
        // reserved: only the cooldown restarts
    } else if (input.keyDown(GLFW_KEY_F8)) {
        say("Frustum culling is not implemented");
    } else if (input.keyDown(GLFW_KEY_F9)) {
        transparency = !transparency;
        scene->wheelTrack->prepare(transparency ? particleShader.get() : particleNoAShader.get());
        scene->water->colorMode = transparency ? WaterColorMode : WaterOpaqueColorMode;
        say(transparency ? "Transparency turned on" : "Transparency turned off");
    } else {
        // No key was held, so update does not restart the cooldown and the next press can act at
        // once.
        return false;
    }
    return true;
}

DisplaySwitches DisplayOptions::switches() const
{
    return DisplaySwitches{showFrameTime, wireframe, nearestFilter, mipmapMode, transparency};
}

void DisplayOptions::restore(const DisplaySwitches& kept)
{
    showFrameTime = kept.showFrameTime;
    // When the readout is on, the next update writes the title itself.
    if (!showFrameTime)
        scene->input->setTitle(title);
    wireframe = kept.wireframe;
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    // mipmapMode indexes MipmapFilters and the F5 messages, so a kept value out of range must not
    // get through.
    mipmapMode = kept.mipmapMode >= 0 && kept.mipmapMode < MipmapModes ? kept.mipmapMode : MipmapModes - 1;
    nearestFilter = kept.nearestFilter;
    if (nearestFilter)
        setFilters(true, GL_NEAREST, GL_NEAREST);
    else
        setFilters(true, GL_LINEAR, MipmapFilters[mipmapMode]);
    transparency = kept.transparency;
    scene->wheelTrack->prepare(transparency ? particleShader.get() : particleNoAShader.get());
    scene->water->colorMode = transparency ? WaterColorMode : WaterOpaqueColorMode;
}

void DisplayOptions::update(double dt)
{
    // Counting stops once the cooldown has passed. It starts at 0, so at 0.016 s a frame the first
    // key can act in the 32nd frame.
    if (keyCooldown < KeyCooldown)
        keyCooldown += dt;
    if (keyCooldown >= KeyCooldown && act())
        keyCooldown = 0.0;

    if (showFrameTime) {
        std::ostringstream text;
        text << title << " Frametime: " << dt * 1000.0 << " ms";
        scene->input->setTitle(text.str());
    }
}
