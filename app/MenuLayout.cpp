/*
 * Places a menu's panel, title, lines and items in the framebuffer. The mouse lookup computes the
 * same placement again, so it matches the drawing as long as both get the same menu and size.
 */
#include "app/MenuLayout.h"

namespace {

constexpr float ReferenceHeight = 600.0f;

} // namespace

MenuPlacement placeMenu(const HudMenu& menu, int width, int height)
{
    using M = MenuMetrics;
    MenuPlacement p;
    p.scale = float(height) / ReferenceHeight;
    const float s = p.scale;
    const float lines = float(menu.lines.size()) * M::LineRow;
    const float items = float(menu.items.size()) * M::ItemRow;
    // Two lines and four items at height 600 need 32 + 64 + 42 + 14 + 136 = 288 pixels: the panel
    // starts at y = 156, the first item at 292.
    p.panelSize = glm::vec2(M::PanelWidth, M::Padding * 2.0f + M::TitleRow + lines + M::Gap + items) * s;
    if (p.panelSize.x > float(width))
        p.panelSize.x = float(width);
    p.panelTopLeft = glm::vec2(0.5f * (float(width) - p.panelSize.x), 0.5f * (float(height) - p.panelSize.y));
    if (p.panelTopLeft.y < 0.0f)
        p.panelTopLeft.y = 0.0f;

    float top = p.panelTopLeft.y + M::Padding * s;
    p.titleTop = top;
    top += M::TitleRow * s;
    for (std::size_t k = 0; k < menu.lines.size(); ++k) {
        p.lineTops.push_back(top);
        top += M::LineRow * s;
    }
    top += M::Gap * s;
    p.itemSize = glm::vec2(p.panelSize.x - 2.0f * M::Padding * s, M::ItemRow * s);
    for (std::size_t k = 0; k < menu.items.size(); ++k) {
        p.itemTopLefts.emplace_back(p.panelTopLeft.x + M::Padding * s, top);
        top += M::ItemRow * s;
    }
    return p;
}

int menuItemAt(const HudMenu& menu, int width, int height, glm::vec2 at)
{
    const MenuPlacement p = placeMenu(menu, width, height);
    for (std::size_t k = 0; k < p.itemTopLefts.size(); ++k) {
        const glm::vec2 low = p.itemTopLefts[k];
        const glm::vec2 high = low + p.itemSize;
        // The high edges are excluded, so a pixel on the border of two items belongs to the one
        // below.
        if (at.x >= low.x && at.x < high.x && at.y >= low.y && at.y < high.y)
            return int(k);
    }
    return -1;
}
