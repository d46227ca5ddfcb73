#pragma once
#include <glm/vec2.hpp>

#include <string>
#include <vector>

// What a menu screen shows, as plain values: a title, lines of text under it
// and the items to choose from, one of them selected. The overlay draws it
// where menuLayout says; the mouse finds its items by the same layout.
struct HudMenu {
    std::string title;
    std::vector<std::string> lines;
    std::vector<std::string> items;
    int selected = 0;   // index into `items`
    bool caret = false; // the selected item is a text field: typing goes to its end
};

// Sizes of a menu, in pixels of a framebuffer 600 pixels high (the overlay's
// reference height); they scale with the framebuffer's height.
struct MenuMetrics {
    static constexpr float TitleSize = 44.0f;  // text height
    static constexpr float TitleRow = 64.0f;   // the title's row
    static constexpr float LineSize = 16.0f;
    static constexpr float LineRow = 21.0f;
    static constexpr float ItemSize = 22.0f;
    static constexpr float ItemRow = 34.0f;
    static constexpr float Gap = 14.0f;        // between the lines and the items
    static constexpr float PanelWidth = 560.0f;
    static constexpr float Padding = 16.0f;    // around the panel's content
};

// Where a menu's parts go in a framebuffer of width x height pixels (origin
// top left, y down): the panel centred on the framebuffer, the title's and
// each line's top, and each item's box (the panel's width less its
// padding). A panel taller than the framebuffer starts at its top.
struct MenuPlacement {
    float scale = 1.0f;
    glm::vec2 panelTopLeft{0.0f};
    glm::vec2 panelSize{0.0f};
    float titleTop = 0.0f;
    std::vector<float> lineTops;
    std::vector<glm::vec2> itemTopLefts;
    glm::vec2 itemSize{0.0f};
};

MenuPlacement placeMenu(const HudMenu& menu, int width, int height);

// The item under framebuffer pixel `at`, or -1.
int menuItemAt(const HudMenu& menu, int width, int height, glm::vec2 at);
