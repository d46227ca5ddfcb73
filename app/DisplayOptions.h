#pragma once
#include <memory>
#include <string>
#include <vector>

class Scene;
class ShaderProgram;
class Texture;

// F1 to F9: display switches, each confirmed by one line on standard output.
//
// Keys are read as held; only the first held key (F1 first) acts, and every
// action restarts a 0.5 s cooldown, so a held key repeats every 0.5 s.
// F1 help notice, F2 frame-time readout in the title, F3 wire frame, F4
// nearest/linear filtering, F5 mip-map mode (off, nearest, linear), F6/F7
// nothing, F8 frustum-culling notice, F9 transparency of the water and the
// track marks. Filters change on the sun's shadow map and on every texture of
// `textures`. Owns the two particle programs the track marks switch between.
// The switches F2 to F9 leave, as the title menu's settings keep them.
struct DisplaySwitches {
    bool showFrameTime = false;
    bool wireframe = false;
    bool nearestFilter = false;
    int mipmapMode = 2; // 0 off, 1 nearest, 2 linear
    bool transparency = true;

    bool operator==(const DisplaySwitches& other) const
    {
        return showFrameTime == other.showFrameTime && wireframe == other.wireframe
               && nearestFilter == other.nearestFilter && mipmapMode == other.mipmapMode
               && transparency == other.transparency;
    }
    bool operator!=(const DisplaySwitches& other) const { return !(*this == other); }
};

class DisplayOptions {
public:
    static constexpr double KeyCooldown = 0.5; // seconds between actions

    // Builds "../shader/particle.vert" with "../shader/particle.frag", then with
    // "../shader/particleNoA.frag"; throws their errors.
    DisplayOptions(Scene* scene, const char* title, std::vector<std::unique_ptr<Texture>>* textures);
    ~DisplayOptions();

    void update(double dt);
    // The switches as they stand.
    DisplaySwitches switches() const;
    // Sets every switch to `kept` and the GL state to match, with no console
    // line (a kept setting, applied at the start): the polygon mode, the
    // emitter's program and the water's colour mode as the keys leave them;
    // the filters as F5 then F4 leave them (the minification filter of
    // mipmapMode, then nearest filtering over it when nearestFilter is on).
    // A mipmapMode outside 0 to 2 counts as 2.
    void restore(const DisplaySwitches& kept);

    Scene* scene = nullptr;
    double keyCooldown = 0.0;
    bool showFrameTime = false;
    bool wireframe = false;
    bool transparency = true;
    bool nearestFilter = false;
    int mipmapMode = 2; // 0 off, 1 nearest, 2 linear
    std::string title;
    std::unique_ptr<ShaderProgram> particleShader;
    std::unique_ptr<ShaderProgram> particleNoAShader;
    std::vector<std::unique_ptr<Texture>>* textures = nullptr;

private:
    bool act();
    // Sets the filter parameters on the shadow map and every texture.
    void setFilters(bool setMagnification, int magnification, int minification);
};
