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
class DisplayOptions {
public:
    static constexpr double KeyCooldown = 0.5; // seconds between actions

    // Builds "../shader/particle.vert" with "../shader/particle.frag", then with
    // "../shader/particleNoA.frag"; throws their errors.
    DisplayOptions(Scene* scene, const char* title, std::vector<std::unique_ptr<Texture>>* textures);
    ~DisplayOptions();

    void update(double dt);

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
