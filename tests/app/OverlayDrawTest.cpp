// The overlay draws into the framebuffer and leaves the GL state as it found it.
#include "app/Overlay.h"

#include "app/HudModel.h"
#include "app/KeysCard.h"
#include "app/MenuLayout.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/TankAssembly.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "support/GlContext.h"
#include "support/TestPaths.h"
#include "tools/scripted/ScriptedInput.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

// Top-left coordinates (as the overlay lays out, at scale 1) of points
// inside the corner bars, 10 pixels from their left ends: the bars start
// right of a 36-pixel label column at the 14-pixel margin, rows are 26 apart
// and the bars 14 high, starting 2 below the row's top.
const glm::ivec2 FirstBarInside(50 + 10, 14 + 2 + 7);
const glm::ivec2 SecondBarInside(50 + 10, 14 + 26 + 2 + 7);
const glm::ivec2 FirstBarMiddle(50 + 80, 14 + 2 + 7);

std::array<unsigned char, 4> pixelAt(glm::ivec2 topLeft)
{
    std::array<unsigned char, 4> rgba{};
    glReadPixels(topLeft.x, Height - 1 - topLeft.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Count of pixels in a top-left-based rectangle whose red, green and blue
// bytes pass `test`.
template <typename Test> int countPixels(glm::ivec2 topLeft, glm::ivec2 size, Test test)
{
    std::vector<unsigned char> rgba(std::size_t(size.x) * std::size_t(size.y) * 4);
    glReadPixels(topLeft.x, Height - topLeft.y - size.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int count = 0;
    for (std::size_t k = 0; k < rgba.size(); k += 4)
        if (test(int(rgba[k]), int(rgba[k + 1]), int(rgba[k + 2])))
            ++count;
    return count;
}

// Count of pixels in a top-left-based rectangle that are not black.
int litPixels(glm::ivec2 topLeft, glm::ivec2 size)
{
    return countPixels(topLeft, size, [](int r, int g, int b) { return r + g + b > 0; });
}

// Strongly red (the damage figures) and orange-yellow pixels (the arrow, the keys' column).
bool red(int r, int g, int b) { return r > 150 && g < 0.5 * r && b < 0.5 * r; }
bool warm(int r, int g, int b) { return r > 150 && g > 0.4 * r && b < 0.5 * g; }

HudModel twoTanks(double firstHealth, double secondHealth)
{
    HudModel hud;
    hud.width = Width;
    hud.height = Height;
    hud.turnText = "Player 1";
    hud.tanks.resize(2);
    hud.tanks[0].label = "P1";
    hud.tanks[0].health = healthBar(firstHealth);
    hud.tanks[1].label = "P2";
    hud.tanks[1].health = healthBar(secondHealth);
    return hud;
}

void clearToBlack()
{
    glViewport(0, 0, Width, Height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class OverlayDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { overlay = new Overlay(nullptr, nullptr); }
    static void TearDownTestSuite()
    {
        delete overlay;
        overlay = nullptr;
    }
    void SetUp() override
    {
        takeGlError();
        clearToBlack();
    }

    static Overlay* overlay; // built from the default files: tests run from tests/
};

Overlay* OverlayDrawTest::overlay = nullptr;

TEST_F(OverlayDrawTest, DrawsTheCornerBarsInTheTanksColours)
{
    overlay->draw(twoTanks(1.0, 0.25));
    EXPECT_EQ(takeGlError(), 0u);
    EXPECT_GT(overlay->vertexCount(), 0u);

    const auto first = pixelAt(FirstBarInside);
    EXPECT_LT(first[0], 10);
    EXPECT_GT(first[1], 245);
    const auto second = pixelAt(SecondBarInside);
    EXPECT_NEAR(second[0], 191, 3);
    EXPECT_NEAR(second[1], 64, 3);
    EXPECT_LT(second[2], 10);
    // The labels left of the bars are drawn too.
    EXPECT_GT(litPixels(glm::ivec2(14, 14), glm::ivec2(30, 20)), 20);
}

TEST_F(OverlayDrawTest, AnEmptyBarLeavesItsInsideDark)
{
    overlay->draw(twoTanks(0.0, -1.0));
    // Only the grey of the bar's background: no red or green fill.
    for (const glm::ivec2 at : {FirstBarInside, SecondBarInside}) {
        const auto rgba = pixelAt(at);
        EXPECT_GT(rgba[0], 5);
        EXPECT_LT(rgba[0], 60);
        EXPECT_EQ(rgba[0], rgba[1]);
        EXPECT_EQ(rgba[1], rgba[2]);
    }
}

TEST_F(OverlayDrawTest, RestoresTheStateItChanges)
{
    ShaderProgram other(sourceDir() + "/shader/overlay.vert", sourceDir() + "/shader/overlay.frag");
    glUseProgram(other.id());
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glViewport(10, 20, 300, 200);
    glActiveTexture(GL_TEXTURE1);

    overlay->draw(twoTanks(1.0, 1.0));
    EXPECT_EQ(takeGlError(), 0u);

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(program), other.id());
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    GLint dest = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &dest);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(dest, GL_ZERO);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 20);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 200);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);

    glUseProgram(0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(OverlayDrawTest, FillsOverTheWholeFramebufferEvenInWireFrameAndSmallViewport)
{
    // A line-mode draw would leave the bar's inside black; a leftover
    // viewport would put the bar elsewhere; a depth test would hide it
    // behind the cleared-to-near depth.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glViewport(0, 0, 100, 100);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);

    overlay->draw(twoTanks(1.0, 1.0));
    const auto first = pixelAt(FirstBarInside);
    EXPECT_GT(first[1], 245);

    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(OverlayDrawTest, ScalesWithTheFramebufferHeight)
{
    // Laid out for a framebuffer half as high, everything is half the size
    // and half as far from the corner (GL rows count from the bottom).
    HudModel hud = twoTanks(1.0, 1.0);
    overlay->draw(hud);
    const std::size_t vertices = overlay->vertexCount();
    clearToBlack();
    hud.width = Width / 2;
    hud.height = Height / 2;
    overlay->draw(hud);
    EXPECT_EQ(overlay->vertexCount(), vertices);

    const glm::ivec2 halved = FirstBarInside / 2;
    std::array<unsigned char, 4> rgba{};
    glReadPixels(halved.x, hud.height - 1 - halved.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_GT(rgba[1], 245);
    EXPECT_LT(rgba[0], 10);
    glReadPixels(FirstBarMiddle.x, hud.height - 1 - FirstBarMiddle.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0) << "full-size bar place, past the half-size bar";
}

TEST_F(OverlayDrawTest, DrawsTheMatchSeenThroughTheCamera)
{
    ScriptedInput input;
    Scene scene;
    scene.input = &input;
    auto camera = std::make_shared<Camera>(&input);
    scene.setCamera(camera);
    Match match(&scene, nullptr, nullptr);
    for (const float x : {-3.0f, 3.0f})
        match.addTank(
            assembleTank(&scene, TankModel(), nullptr, glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f))));
    Overlay bound(&scene, &match);
    bound.draw();
    EXPECT_EQ(takeGlError(), 0u);
    EXPECT_GT(pixelAt(FirstBarInside)[1], 245);

    // The camera starts 10 behind the origin looking along +y: both tanks
    // are ahead, left and right of the middle, each with its bar over it.
    glm::vec2 left;
    ASSERT_TRUE(projectToPixel(glm::vec3(-3.0f, 0.0f, MarkerLift), camera->view, camera->projection, Width, Height,
                               left));
    EXPECT_GT(litPixels(glm::ivec2(left) - glm::ivec2(20, 3), glm::ivec2(40, 6)), 100);

    // Moved away, the overlay is empty and draws nothing.
    Overlay moved(std::move(bound));
    clearToBlack();
    bound.draw();
    EXPECT_EQ(bound.vertexCount(), 0u);
    EXPECT_EQ(litPixels(glm::ivec2(0, 0), glm::ivec2(Width, 100)), 0);
    moved.draw();
    EXPECT_GT(moved.vertexCount(), 0u);
    EXPECT_EQ(takeGlError(), 0u);
}

// The bottom-left corner, where the "Sound off" mark stands; nothing else
// is drawn there.
const glm::ivec2 SoundOffCorner(0, Height - 60);
const glm::ivec2 SoundOffCornerSize(160, 60);

TEST_F(OverlayDrawTest, MarksMutedSoundInTheBottomLeftCorner)
{
    HudModel hud = twoTanks(1.0, 1.0);
    overlay->draw(hud);
    const std::size_t withoutMark = overlay->vertexCount();
    EXPECT_EQ(litPixels(SoundOffCorner, SoundOffCornerSize), 0);

    clearToBlack();
    hud.soundOff = true;
    overlay->draw(hud);
    EXPECT_EQ(takeGlError(), 0u);
    EXPECT_EQ(overlay->vertexCount(), withoutMark + 8 * 6) << "one quad per letter of \"Sound off\"";
    EXPECT_GT(litPixels(SoundOffCorner, SoundOffCornerSize), 50);
    EXPECT_EQ(litPixels(glm::ivec2(0, 0), glm::ivec2(Width, 14)), 0) << "small, and only in its corner";
}

TEST_F(OverlayDrawTest, FollowsTheMutedFlagItWasGiven)
{
    ScriptedInput input;
    Scene scene;
    scene.input = &input;
    scene.setCamera(std::make_shared<Camera>(&input));
    Match match(&scene, nullptr, nullptr);
    match.addTank(assembleTank(&scene, TankModel(), nullptr, glm::mat4(1.0f)));
    Overlay bound(&scene, &match);

    bool muted = true;
    bound.draw();
    EXPECT_EQ(litPixels(SoundOffCorner, SoundOffCornerSize), 0) << "no flag given: no mark";

    bound.showSoundOff(&muted);
    clearToBlack();
    bound.draw();
    EXPECT_GT(litPixels(SoundOffCorner, SoundOffCornerSize), 50);

    muted = false;
    clearToBlack();
    bound.draw();
    EXPECT_EQ(litPixels(SoundOffCorner, SoundOffCornerSize), 0);

    muted = true;
    Overlay moved(std::move(bound));
    clearToBlack();
    moved.draw();
    EXPECT_GT(litPixels(SoundOffCorner, SoundOffCornerSize), 50) << "the flag moves with the overlay";
    EXPECT_EQ(takeGlError(), 0u);
}

TEST(OverlayFiles, AMissingOrBrokenFontEndsConstruction)
{
    OverlayFiles missing;
    missing.font = sourceDir() + "/texture/fonts/NoSuchFont.ttf";
    try {
        Overlay overlay(nullptr, nullptr, missing);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not open file");
    }

    OverlayFiles broken;
    broken.font = sourceDir() + "/shader/overlay.frag";
    try {
        Overlay overlay(nullptr, nullptr, broken);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Font file is not a usable TrueType font");
    }
    EXPECT_EQ(takeGlError(), 0u);
}

TEST_F(OverlayDrawTest, DrawsADamageFigureOverItsTankClimbingAndFading)
{
    // The tank's point in the middle; the figure stands above it.
    HudModel hud = twoTanks(1.0, 1.0);
    hud.damage.push_back(HudDamage{"\xE2\x88\x92" "0.42", glm::vec2(400.0f, 400.0f), 0.0f});
    const glm::ivec2 above(340, 300);
    const glm::ivec2 area(120, 100);
    overlay->draw(hud);
    EXPECT_EQ(takeGlError(), 0u);
    const int fresh = countPixels(above, area, red);
    EXPECT_GT(fresh, 150);
    EXPECT_EQ(litPixels(glm::ivec2(340, 400), glm::ivec2(120, 60)), 0) << "nothing at or below the tank's point";

    // The minus sign: a text of four characters is wider than "0.42" alone.
    clearToBlack();
    hud.damage[0].text = "0.42";
    overlay->draw(hud);
    const int withoutMinus = countPixels(above, area, red);
    EXPECT_LT(withoutMinus, fresh);

    // Older figures stand higher; near the end of their time they are gone.
    const auto lowestRedRow = [&] {
        for (int y = 399; y >= 300; --y)
            if (countPixels(glm::ivec2(340, y), glm::ivec2(120, 1), red) > 0)
                return y;
        return -1;
    };
    clearToBlack();
    hud.damage[0] = HudDamage{"\xE2\x88\x92" "0.42", glm::vec2(400.0f, 400.0f), 0.0f};
    overlay->draw(hud);
    const int youngBottom = lowestRedRow();
    clearToBlack();
    hud.damage[0].age = 0.5f;
    overlay->draw(hud);
    const int olderBottom = lowestRedRow();
    ASSERT_GT(youngBottom, 0);
    EXPECT_NEAR(youngBottom - olderBottom, 18, 2) << "half of the 36-pixel climb";
    clearToBlack();
    hud.damage[0].age = 0.99f;
    overlay->draw(hud);
    EXPECT_LT(countPixels(glm::ivec2(340, 250), glm::ivec2(120, 150), red), fresh / 10);
}

TEST_F(OverlayDrawTest, TurnsTheShellArrowTowardsTheShell)
{
    // The arrow is the marker's triangle turned: its wide base away from the
    // shell, its tip towards it.
    struct Case {
        const char* what;
        glm::vec2 at;
        glm::vec2 direction;
        glm::ivec2 tipSide;  // a box on the side the arrow points to
        glm::ivec2 baseSide; // the same box on the other side
        glm::ivec2 box;
    };
    const Case cases[] = {
        {"right", {770.0f, 300.0f}, {1.0f, 0.0f}, {770, 270}, {740, 270}, {30, 60}},
        {"down", {400.0f, 570.0f}, {0.0f, 1.0f}, {370, 570}, {370, 540}, {60, 30}},
        {"up", {400.0f, 30.0f}, {0.0f, -1.0f}, {370, 0}, {370, 30}, {60, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearToBlack();
        HudModel hud = twoTanks(1.0, 1.0);
        hud.tanks.clear();
        hud.turnText.clear();
        hud.arrowVisible = true;
        hud.arrow = c.at;
        hud.arrowDirection = c.direction;
        overlay->draw(hud);
        const int tip = countPixels(c.tipSide, c.box, warm);
        const int base = countPixels(c.baseSide, c.box, warm);
        EXPECT_GT(base, 100);
        EXPECT_GT(tip, 10);
        EXPECT_GT(base, 2 * tip);
    }
    clearToBlack();
    HudModel hidden = twoTanks(1.0, 1.0);
    hidden.arrow = glm::vec2(770.0f, 300.0f);
    hidden.arrowDirection = glm::vec2(1.0f, 0.0f);
    overlay->draw(hidden);
    EXPECT_EQ(litPixels(glm::ivec2(730, 260), glm::ivec2(70, 80)), 0) << "not visible, not drawn";
}

TEST_F(OverlayDrawTest, DrawsTheKeysCardAtTheRightWithTheKeysInTheirOwnColour)
{
    HudModel hud = twoTanks(1.0, 1.0);
    const glm::ivec2 right(Width / 2, 90);
    const glm::ivec2 area(Width / 2, 300);
    overlay->draw(hud);
    const int without = litPixels(right, area);
    EXPECT_EQ(without, 0);

    hud.keys = keysCardLines();
    clearToBlack();
    overlay->draw(hud);
    EXPECT_GT(countPixels(right, area, warm), 300) << "the keys";
    EXPECT_GT(countPixels(right, area, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), 1000)
        << "what they do";
    EXPECT_EQ(litPixels(glm::ivec2(0, 90), glm::ivec2(Width / 4, 300)), 0) << "the left side stays clear";

    // On a grey picture the card's panel darkens it; one more line makes
    // the panel one row taller. Its right edge keeps the margin.
    const auto panelBottom = [&] {
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        overlay->draw(hud);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        for (int y = Height - 1; y >= 0; --y)
            if (pixelAt(glm::ivec2(Width - 16, y))[0] < 100)
                return y;
        return -1;
    };
    const int bottom = panelBottom();
    EXPECT_GT(bottom, 90);
    EXPECT_GT(pixelAt(glm::ivec2(Width - 12, bottom - 5))[0], 120) << "the margin at the right stays clear";
    hud.keys.push_back({"X", "one more", {}});
    EXPECT_NEAR(panelBottom() - bottom, 19, 1);
}

TEST_F(OverlayDrawTest, PaintsTheKeysCardOnceWhileItStaysTheSameAndKeepsItsPlaceInTheOrder)
{
    HudModel hud = twoTanks(1.0, 1.0);
    hud.keys = keysCardLines();
    const glm::ivec2 right(Width / 2, 90);
    const glm::ivec2 area(Width / 2, 300);
    const auto picture = [&] {
        std::vector<unsigned char> rgba(std::size_t(area.x) * std::size_t(area.y) * 4);
        glReadPixels(right.x, Height - right.y - area.y, area.x, area.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const unsigned painted = overlay->cardPicture().paints();
    overlay->draw(hud);
    const std::vector<unsigned char> first = picture();
    clearToBlack();
    hud.tanks[0].health = healthBar(0.5);
    overlay->draw(hud);
    EXPECT_EQ(picture(), first) << "the same card from its picture";
    EXPECT_EQ(overlay->cardPicture().paints(), painted + 1);

    hud.keys.pop_back();
    overlay->draw(hud);
    EXPECT_EQ(overlay->cardPicture().paints(), painted + 2) << "one line fewer";
    hud.width = 640;
    hud.height = 480;
    overlay->draw(hud);
    EXPECT_EQ(overlay->cardPicture().paints(), painted + 3) << "another framebuffer size";

    // The winner's band is laid out after the card and darkens it; the
    // card's white text right of the winner's line shows through it dimmed.
    hud = twoTanks(1.0, 0.0);
    hud.keys = keysCardLines();
    const glm::ivec2 bandRight(640, 255);
    const glm::ivec2 bandArea(150, 90);
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    clearToBlack();
    overlay->draw(hud);
    EXPECT_GT(countPixels(bandRight, bandArea, white), 100);
    hud.decided = true;
    hud.winnerText = "Player 1 wins";
    clearToBlack();
    overlay->draw(hud);
    EXPECT_EQ(countPixels(bandRight, bandArea, white), 0);
    EXPECT_GT(litPixels(bandRight, bandArea), 100) << "dimmed, not gone";
}

TEST_F(OverlayDrawTest, PaintsTheMenuOnceWhileItStaysTheSameInPlaceOfTheReadOut)
{
    HudModel hud = twoTanks(1.0, 1.0);
    hud.menuShown = true;
    hud.menu.title = "Brimvolley";
    hud.menu.items = {"Two players", "Against the computer", "Settings", "Quit"};
    hud.menu.selected = 0;
    hud.soundOff = true;
    const auto grey = [&] {
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    };
    const auto picture = [] {
        std::vector<unsigned char> rgba(std::size_t(Width) * Height * 4);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    // The selected item's row: its label in the active colour on a bar.
    const auto rowOf = [&](int item) {
        const MenuPlacement p = placeMenu(hud.menu, Width, Height);
        return glm::ivec2(p.itemTopLefts[std::size_t(item)]);
    };
    const glm::ivec2 rowSize(int(placeMenu(hud.menu, Width, Height).itemSize.x), 30);

    const unsigned painted = overlay->cardPicture().paints();
    grey();
    overlay->draw(hud);
    const std::vector<unsigned char> first = picture();
    EXPECT_EQ(overlay->cardPicture().paints(), painted + 1);
    const glm::ivec2 panelCorner(placeMenu(hud.menu, Width, Height).panelTopLeft);
    EXPECT_LT(pixelAt(panelCorner + glm::ivec2(6, 6))[0], 80) << "the panel darkens what lies under it";
    EXPECT_GT(pixelAt(glm::ivec2(20, 100))[0], 120) << "and nothing beside it";
    EXPECT_GT(countPixels(rowOf(0), rowSize, warm), 100) << "the selected item";
    EXPECT_EQ(countPixels(rowOf(1), rowSize, warm), 0);
    EXPECT_EQ(countPixels(glm::ivec2(0, 0), glm::ivec2(Width, 70), warm), 0) << "no turn line: the menu replaces it";
    EXPECT_GT(countPixels(glm::ivec2(0, Height - 40), glm::ivec2(120, 40),
                          [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }),
              20)
        << "the sound-off mark, drawn after the menu";

    grey();
    overlay->draw(hud);
    EXPECT_EQ(picture(), first) << "the same menu from its picture";
    EXPECT_EQ(overlay->cardPicture().paints(), painted + 1);

    hud.menu.selected = 1;
    grey();
    overlay->draw(hud);
    EXPECT_EQ(overlay->cardPicture().paints(), painted + 2) << "another item selected";
    EXPECT_EQ(countPixels(rowOf(0), rowSize, warm), 0);
    EXPECT_GT(countPixels(rowOf(1), rowSize, warm), 100);
}

} // namespace

