/*
 * Drives the menu as a player would, by keys, typed characters and clicks, and checks three
 * results: the choice handed back, the settings the menu holds and the view it offers for drawing.
 * The menu keeps its screen and selection between calls, so a case is a path of keys from a known
 * screen, and their order matters. Settings go in through the constructor, change as items are
 * stepped or typed into, and are read back with settings(). Further tests cover what surrounds the
 * menu: item placement and mouse hits, the mapping of keyboard and pad keys, the score, the frame
 * clock and the choice of addresses to show.
 */
#include "app/FrameClock.h"
#include "app/LocalAddresses.h"
#include "app/MatchScore.h"
#include "app/MenuInput.h"
#include "app/MenuLayout.h"
#include "app/TitleMenu.h"
#include "scene/Keys.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Kind = MenuChoice::Kind;
using Screen = TitleMenu::Screen;
const MenuKey Up = MenuKey::Up, Down = MenuKey::Down, Left = MenuKey::Left, Right = MenuKey::Right,
              Accept = MenuKey::Accept, Back = MenuKey::Back, Erase = MenuKey::Erase;

// Presses `keys` in order; returns the last choice that was not None.
MenuChoice pressAll(TitleMenu& menu, std::initializer_list<MenuKey> keys)
{
    // Keeps kind None if no press chooses anything. A later None does not overwrite an earlier
    // choice, so a choice made halfway along the path is still returned.
    MenuChoice last;
    for (const MenuKey key : keys) {
        const MenuChoice choice = menu.press(key);
        if (choice.kind != Kind::None)
            last = choice;
    }
    return last;
}

// Sends one code point per call, so a letter such as 'Ä' arrives whole. The choices returned by
// type() are dropped; a test that needs one calls type() itself.
void typeAll(TitleMenu& menu, const std::u32string& text)
{
    for (const char32_t c : text)
        menu.type(c);
}

// Uses at(), so a selection outside the list, including -1, throws and fails the test instead of
// reading past the items.
std::string selectedItem(const TitleMenu& menu)
{
    const HudMenu view = menu.view();
    return view.items.at(std::size_t(view.selected));
}

TEST(TitleMenuTest, EveryTitleItemLeadsWhereItSays)
{
    struct Case {
        std::vector<MenuKey> keys;
        Kind choice;
        Screen screen;
    };
    // The title's items are, from 0 to 6: two players, computer, host, join, keys, settings and
    // quit, so the number of Downs is the index of the item. The last column is the screen after
    // the final key: a choice such as TwoPlayers or Host leaves the screen as it is, and acting on
    // it is up to the caller.
    const Case cases[] = {
        {{Accept}, Kind::TwoPlayers, Screen::Title},
        {{Down, Accept}, Kind::None, Screen::Computer},
        {{Down, Accept, Down, Down, Accept}, Kind::Computer, Screen::Computer}, // Start
        {{Down, Down, Accept}, Kind::None, Screen::Host},
        {{Down, Down, Accept, Accept}, Kind::Host, Screen::Host}, // Enter on the port hosts
        {{Down, Down, Down, Accept}, Kind::None, Screen::Join},
        {{Down, Down, Down, Down, Accept}, Kind::None, Screen::Keys},
        {{Down, Down, Down, Down, Down, Accept}, Kind::None, Screen::Settings},
        {{Up, Accept}, Kind::Quit, Screen::Title},                   // the list wraps round to Quit
        {{Down, Down, Down, Down, Down, Down, Accept}, Kind::Quit, Screen::Title},
        {{Back, Accept}, Kind::Quit, Screen::Title},                 // Escape on the title selects Quit
        {{Down, Accept, Back}, Kind::None, Screen::Title},           // Escape goes back
        {{Down, Accept, Down, Down, Down, Accept}, Kind::None, Screen::Title}, // Back
        {{Down, Down, Down, Down, Accept, Accept}, Kind::None, Screen::Title}, // the keys' Back
    };
    for (const Case& c : cases) {
        TitleMenu menu;
        MenuChoice last;
        for (const MenuKey key : c.keys)
            if (const MenuChoice choice = menu.press(key); choice.kind != Kind::None)
                last = choice;
        // `c` refers into the array, so its address minus the array's start is the index of the
        // failing row.
        EXPECT_EQ(last.kind, c.choice) << "case " << (&c - cases);
        EXPECT_EQ(menu.screen(), c.screen) << "case " << (&c - cases);
    }
}

TEST(TitleMenuTest, TheComputerScreenStepsLevelAndSeatIntoTheSettings)
{
    Settings start;
    start.computerLevel = ComputerLevel::Hard;
    start.computerPlayer = 2;
    // Starts from values given by the caller, so the first label shows that the screen reads the
    // settings it was built with.
    TitleMenu menu(start);
    menu.press(Down);
    menu.press(Accept);
    EXPECT_EQ(selectedItem(menu), "Level: hard");

    struct Step {
        MenuKey key;
        ComputerLevel level;
        int computerPlayer;
        const char* item;
    };
    // The steps share one menu, each starting where the one before ended. Levels run easy, normal,
    // hard and round again, and Accept steps forward as Right does. `computerPlayer` is the
    // computer's seat while the label names the human's: with 2, the human is Player 1.
    const Step steps[] = {
        {Right, ComputerLevel::Easy, 2, "Level: easy"}, // wraps forward
        {Accept, ComputerLevel::Normal, 2, "Level: normal"},
        {Left, ComputerLevel::Easy, 2, "Level: easy"},
        {Left, ComputerLevel::Hard, 2, "Level: hard"}, // wraps back
        {Down, ComputerLevel::Hard, 2, "You play: Player 1 (starts)"},
        {Accept, ComputerLevel::Hard, 1, "You play: Player 2"},
        {Right, ComputerLevel::Hard, 2, "You play: Player 1 (starts)"},
    };
    for (const Step& step : steps) {
        const MenuChoice choice = menu.press(step.key);
        // Down only moves the selection from the level to the seat, so no change of settings is
        // asked of it.
        if (step.key != Down) {
            EXPECT_EQ(choice.kind, Kind::SettingsChanged) << step.item;
        }
        EXPECT_EQ(menu.settings().computerLevel, step.level) << step.item;
        EXPECT_EQ(menu.settings().computerPlayer, step.computerPlayer) << step.item;
        EXPECT_EQ(selectedItem(menu), step.item);
    }
    // The selection is still on the seat, so one Down reaches the start item.
    EXPECT_EQ(pressAll(menu, {Down, Accept}).kind, Kind::Computer);
}

TEST(TitleMenuTest, HostingTakesOnlyAPortItCanUse)
{
    struct Case {
        std::u32string typed;
        int erased;
        Kind choice;
        std::uint16_t port;
    };
    // The field opens with 28711 in it, and five erasures empty it. Typing adds at the end and
    // stops at five digits, so "655350" stays at 65535. A port of 0, one above 65535 or an empty
    // field hosts nothing.
    const Case cases[] = {
        {U"", 0, Kind::Host, 28711},         // the default
        {U"", 5, Kind::None, 0},             // nothing left
        {U"4000", 5, Kind::Host, 4000},
        {U"4x0y0z0", 5, Kind::Host, 4000},   // only digits go in
        {U"0", 5, Kind::None, 0},
        {U"65536", 5, Kind::None, 0},
        {U"655350", 5, Kind::Host, 65535},   // five digits at most
        {U"9", 0, Kind::Host, 28711},        // 287119 cannot be typed: 28711 stays
    };
    for (const Case& c : cases) {
        TitleMenu menu;
        pressAll(menu, {Down, Down, Accept});
        // The caret shows that the port field is already selected, which the erasing and typing
        // below rely on.
        ASSERT_TRUE(menu.view().caret);
        for (int k = 0; k < c.erased; ++k)
            menu.press(Erase);
        typeAll(menu, c.typed);
        const MenuChoice choice = menu.press(Accept);
        EXPECT_EQ(choice.kind, c.choice) << "case " << (&c - cases);
        // The port is compared only when hosting was chosen; it must then also be in the settings,
        // where the next start can find it.
        if (c.choice == Kind::Host) {
            EXPECT_EQ(choice.port, c.port) << "case " << (&c - cases);
            EXPECT_EQ(menu.settings().port, c.port);
        }
    }
}

TEST(TitleMenuTest, JoiningReadsTheTypedAddressAndRemembersIt)
{
    struct Case {
        std::u32string typed;
        Kind choice;
        std::string address;
        std::uint16_t port;
    };
    // Without a colon the whole text is the host and the port is 28711. With one colon the part
    // behind it must be a port from 1 to 65535 and the part before it must not be empty.
    // "2001:db8::5" has several colons and is taken whole, so its final 5 is not read as a port.
    const Case cases[] = {
        {U"127.0.0.1", Kind::Join, "127.0.0.1", 28711},
        {U"127.0.0.1:4000", Kind::Join, "127.0.0.1", 4000},
        {U"game.example:65535", Kind::Join, "game.example", 65535},
        {U"2001:db8::5", Kind::Join, "2001:db8::5", 28711}, // several colons: an IPv6 address
        {U"", Kind::None, "", 0},
        {U"127.0.0.1:", Kind::None, "", 0},
        {U"127.0.0.1:0", Kind::None, "", 0},
        {U"127.0.0.1:70000", Kind::None, "", 0},
        {U":4000", Kind::None, "", 0},
    };
    for (const Case& c : cases) {
        TitleMenu menu;
        pressAll(menu, {Down, Down, Down, Accept});
        ASSERT_EQ(selectedItem(menu), "Address: ") << "the field comes first when no game is listed";
        typeAll(menu, c.typed);
        const MenuChoice choice = menu.press(Accept);
        EXPECT_EQ(choice.kind, c.choice) << "case " << (&c - cases);
        if (c.choice == Kind::Join) {
            EXPECT_EQ(choice.address, c.address);
            EXPECT_EQ(choice.port, c.port);
            ASSERT_FALSE(menu.settings().recentAddresses.empty());
            // The list keeps the text as typed, with its port if one was given. Narrowing each
            // char32_t to a char is exact here because the typed addresses are plain ASCII.
            EXPECT_EQ(menu.settings().recentAddresses.front(), std::string(c.typed.begin(), c.typed.end()));
        } else {
            EXPECT_TRUE(menu.settings().recentAddresses.empty());
            EXPECT_GT(menu.view().lines.size(), 1u) << "says why nothing was joined";
        }
    }
}

TEST(TitleMenuTest, TheJoinScreenOffersTheGamesFoundAndTheRecentAddresses)
{
    Settings settings;
    settings.recentAddresses = {"127.0.0.7:3000", "host.example"};
    TitleMenu menu(settings);
    pressAll(menu, {Down, Down, Down, Accept});
    // The games arrive while the screen is open and go in above the address field, which moves
    // from index 0 to 2. The selection has to move with it, or the next Enter would act on another
    // item.
    menu.setGames({{"anna", "127.0.0.20", 28711, true, 0}, {"bert", "127.0.0.21", 4000, false, 2}});
    const HudMenu view = menu.view();
    const std::vector<std::string> items = {"anna  127.0.0.20:28711  seat free",
                                            "bert  127.0.0.21:4000  watch  (2 watching)",
                                            "Address: ",
                                            "127.0.0.7:3000",
                                            "host.example",
                                            "Join",
                                            "Back"};
    EXPECT_EQ(view.items, items);
    EXPECT_EQ(selectedItem(menu), "Address: ") << "the selection stays on its item when games appear";

    // From the address field at index 2, Up reaches the second game at index 1. Its own port 4000
    // is used, not the default.
    MenuChoice choice = pressAll(menu, {Up, Accept});
    EXPECT_EQ(choice.kind, Kind::Join);
    EXPECT_EQ(choice.address, "127.0.0.21");
    EXPECT_EQ(choice.port, 4000);

    // Three Downs lead from index 1 to index 4, the second recent address. It has no port in its
    // text, so 28711 applies.
    choice = pressAll(menu, {Down, Down, Down, Accept});
    EXPECT_EQ(choice.kind, Kind::Join);
    EXPECT_EQ(choice.address, "host.example");
    EXPECT_EQ(choice.port, 28711);
    // Choosing a recent address moves it to the front instead of adding it again. The game joined
    // just before is not in the list: joining a listed game leaves the recent addresses alone.
    EXPECT_EQ(menu.settings().recentAddresses, (std::vector<std::string>{"host.example", "127.0.0.7:3000"}));
}

TEST(TitleMenuTest, TextFieldsTakeTypingOnlyWhileSelectedAndKeepNamesValid)
{
    TitleMenu menu;
    typeAll(menu, U"abc"); // no field on the title
    // Five Downs and Enter open the settings; three more Downs pass the window, the volume and the
    // sound to reach the first name.
    pressAll(menu, {Down, Down, Down, Down, Down, Accept, Down, Down, Down});
    ASSERT_EQ(selectedItem(menu), "Player 1 name: ");
    EXPECT_TRUE(menu.view().caret);
    EXPECT_EQ(menu.type(U'Ä').kind, Kind::SettingsChanged);
    // "Änna Maria Schmi" is exactly 16 characters, so the letters after it are dropped, and the
    // refused bell takes up no place.
    typeAll(menu, U"nna\u0007 Maria Schmidtxyz"); // the bell is refused, 16 characters at most
    EXPECT_EQ(menu.settings().playerNames[0], "Änna Maria Schmi");
    // Fifteen erasures leave one of the sixteen characters. It takes two bytes in UTF-8, so
    // erasing byte by byte would give another result.
    for (int k = 0; k < 15; ++k)
        menu.press(Erase);
    EXPECT_EQ(menu.settings().playerNames[0], "Ä") << "Backspace takes whole characters";
    menu.press(Down);
    EXPECT_TRUE(menu.view().caret) << "the second name is a field too";
    EXPECT_EQ(selectedItem(menu), "Player 2 name: ");
    menu.press(Up);
    // The second Up leaves the first name for the sound item, which is no text field, so the 'x'
    // below must go nowhere.
    menu.press(Up);
    EXPECT_FALSE(menu.view().caret);
    menu.type(U'x');
    EXPECT_EQ(menu.settings().playerNames[0], "Ä");
    EXPECT_EQ(TitleMenu::playerTitle(menu.settings(), 0), "Ä");
    // A name left empty falls back to "Player" and the seat number counted from 1.
    EXPECT_EQ(TitleMenu::playerTitle(menu.settings(), 1), "Player 2");
}

TEST(TitleMenuTest, SettingsStepTheirValues)
{
    TitleMenu menu;
    pressAll(menu, {Down, Down, Down, Down, Down, Accept});
    struct Step {
        std::vector<MenuKey> keys;
        const char* item;
    };
    // All rows act on one menu, so each starts from the item and value the last one left. Volume
    // moves by 10: two Lefts take it from 100 to 80, and Left and Right stop at 0 and 100. Only
    // Enter goes round, from 100 to 0. The last row needs three Downs to get from the sound past
    // both names to the colours.
    const Step steps[] = {
        {{Accept}, "Window: 800 x 600"},
        {{Left}, "Window: full screen"},
        {{Down}, "Volume: 100 %"},
        {{Right}, "Volume: 100 %"}, // stops at the end
        {{Left, Left}, "Volume: 80 %"},
        {{Accept, Accept}, "Volume: 100 %"},
        {{Accept}, "Volume: 0 %"}, // Enter goes round
        {{Left}, "Volume: 0 %"},
        {{Down, Accept}, "Sound: off"},
        {{Down, Down, Down, Accept}, "Colours: blue to orange"},
    };
    for (const Step& step : steps) {
        for (const MenuKey key : step.keys)
            menu.press(key);
        EXPECT_EQ(selectedItem(menu), step.item);
    }
    const Settings& s = menu.settings();
    EXPECT_TRUE(s.fullScreen);
    EXPECT_EQ(s.volumePercent, 0);
    EXPECT_TRUE(s.muted);
    EXPECT_TRUE(s.colourBlindPalette);
}

TEST(TitleMenuTest, TheScreensAroundAMatchChooseTheirWayOn)
{
    struct Case {
        Screen screen;
        bool network;
        std::vector<MenuKey> keys;
        Kind choice;
    };
    // Escape means something different on each screen: it resumes from a pause, returns to the
    // menu from a result, cancels hosting or joining, and gives up while waiting for the host. A
    // network pause returns the same GiveUp as a local one; only the label differs, as checked
    // after the loop.
    const Case cases[] = {
        {Screen::Result, false, {Accept}, Kind::PlayAgain},
        {Screen::Result, false, {Down, Accept}, Kind::ToMenu},
        {Screen::Result, false, {Back}, Kind::ToMenu},
        {Screen::Result, false, {Up, Accept}, Kind::Quit},
        {Screen::Pause, false, {Accept}, Kind::Resume},
        {Screen::Pause, false, {Back}, Kind::Resume},
        {Screen::Pause, false, {Down, Accept}, Kind::GiveUp},
        {Screen::Pause, true, {Down, Accept}, Kind::GiveUp},
        {Screen::Pause, false, {Down, Down, Accept}, Kind::Quit},
        {Screen::Hosting, false, {Accept}, Kind::Cancel},
        {Screen::Hosting, false, {Back}, Kind::Cancel},
        {Screen::Joining, false, {Back}, Kind::Cancel},
        {Screen::WaitingForHost, false, {Back}, Kind::GiveUp},
    };
    for (const Case& c : cases) {
        TitleMenu menu;
        menu.setNetworkPause(c.network);
        menu.show(c.screen);
        MenuChoice last;
        // Keeps the answer to the last key even if it is None, so the final press itself must make
        // the choice.
        for (const MenuKey key : c.keys)
            last = menu.press(key);
        EXPECT_EQ(last.kind, c.choice) << "case " << (&c - cases);
    }
    TitleMenu menu;
    menu.setNetworkPause(true);
    menu.show(Screen::Pause);
    EXPECT_EQ(menu.view().items, (std::vector<std::string>{"Resume", "Leave", "Quit"}));
    menu.setResult("Player 1 wins", "Player 1 1 : 0 Player 2");
    menu.show(Screen::Result);
    EXPECT_EQ(menu.view().title, "Player 1 wins");
    EXPECT_EQ(menu.view().lines, std::vector<std::string>{"Player 1 1 : 0 Player 2"});
    // The port gives one line, and each address adds a line of its own in the order passed in.
    menu.setHosting(28711, {"127.0.0.20", "2001:db8::5"});
    menu.show(Screen::Hosting);
    EXPECT_EQ(menu.view().lines, (std::vector<std::string>{"Waiting for player 2 on port 28711",
                                                           "This machine: 127.0.0.20",
                                                           "This machine: 2001:db8::5"}));
}

TEST(MenuLayoutTest, TheMouseFindsTheItemDrawnUnderIt)
{
    TitleMenu menu;
    const HudMenu view = menu.view();
    // Drawing and hit testing must agree at any window size, so both are asked about the same one.
    // The smallest, 320 x 200, also tests that items still fit the width.
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1920, 1080}, std::pair{320, 200}}) {
        const MenuPlacement p = placeMenu(view, width, height);
        ASSERT_EQ(p.itemTopLefts.size(), view.items.size());
        for (std::size_t k = 0; k < view.items.size(); ++k) {
            const glm::vec2 middle = p.itemTopLefts[k] + 0.5f * p.itemSize;
            EXPECT_EQ(menuItemAt(view, width, height, middle), int(k)) << width << "x" << height;
            EXPECT_GE(p.itemTopLefts[k].x, 0.0f);
            EXPECT_LE(p.itemTopLefts[k].x + p.itemSize.x, float(width));
        }
        // One pixel above the first item is already a miss: -1 stands for no item, and the nearest
        // one is not chosen instead.
        EXPECT_EQ(menuItemAt(view, width, height, p.itemTopLefts[0] - glm::vec2(0.0f, 1.0f)), -1) << "above the items";
        EXPECT_EQ(menuItemAt(view, width, height, glm::vec2(0.5f, 0.5f)), -1) << "the corner";
    }
    // The click goes through the menu as Enter on that item.
    TitleMenu clicked;
    // Index 6 is Quit, the last title item. A click on -1, the result of a miss, does nothing, so
    // a hit test's result can be passed straight on. point() only moves the selection and chooses
    // nothing.
    EXPECT_EQ(clicked.click(6).kind, Kind::Quit);
    EXPECT_EQ(clicked.click(-1).kind, Kind::None);
    clicked.point(1);
    EXPECT_EQ(selectedItem(clicked), "Against the computer");
}

TEST(MenuLayoutTest, TheKeysScreenFitsAWindow)
{
    TitleMenu menu;
    menu.show(Screen::Keys);
    const HudMenu view = menu.view();
    // Makes sure the screen has its long list of lines, so that the height check below is not
    // passed by a nearly empty panel.
    EXPECT_GT(view.lines.size(), 15u);
    const MenuPlacement p = placeMenu(view, 800, 600);
    EXPECT_GE(p.panelTopLeft.y, 0.0f);
    EXPECT_LE(p.panelTopLeft.y + p.panelSize.y, 600.0f);
}

TEST(MenuInputTest, KeysBecomeMenuKeysExceptLettersWhileTyping)
{
    struct Case {
        int key;
        bool repeat;
        bool typing;
        std::optional<MenuKey> menuKey;
    };
    // While a field takes typing, W is left to the text but the arrows still move. A held key
    // repeats for moving and erasing, but not for Enter or Escape, where one long press could
    // otherwise act on two screens in turn. Space gives nothing here, unlike on a pad.
    const Case cases[] = {
        {GLFW_KEY_UP, false, false, Up},       {GLFW_KEY_W, false, false, Up},
        {GLFW_KEY_W, false, true, std::nullopt}, {GLFW_KEY_UP, false, true, Up},
        {GLFW_KEY_S, false, false, Down},      {GLFW_KEY_A, false, false, Left},
        {GLFW_KEY_D, true, false, Right},      {GLFW_KEY_RIGHT, true, true, Right},
        {GLFW_KEY_ENTER, false, true, Accept}, {GLFW_KEY_KP_ENTER, false, false, Accept},
        {GLFW_KEY_ENTER, true, false, std::nullopt}, // a held Enter chooses once
        {GLFW_KEY_ESCAPE, false, false, Back}, {GLFW_KEY_ESCAPE, true, false, std::nullopt},
        {GLFW_KEY_BACKSPACE, true, true, Erase}, {GLFW_KEY_SPACE, false, false, std::nullopt},
        {GLFW_KEY_X, false, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuKeyOf(c.key, c.repeat, c.typing), c.menuKey) << "case " << (&c - cases);
}

TEST(MenuInputTest, APadKeyCountsOnceWhenItIsFirstHeld)
{
    // Remembers between updates which keys were held, so a key is reported only in the frame in
    // which it goes down. The same object must see every frame.
    PadMenuKeys pads;
    std::map<int, bool> held;
    // Stands for one frame of polling. Looking up a key that is not in the map adds it as false,
    // so keys not named here count as released.
    const auto frame = [&] { return pads.update([&](int key) { return held[key]; }); };
    EXPECT_TRUE(frame().empty());
    held[GLFW_KEY_DOWN] = true; // the d-pad
    EXPECT_EQ(frame(), std::vector<MenuKey>{Down});
    EXPECT_TRUE(frame().empty()) << "still held";
    held[GLFW_KEY_DOWN] = false;
    held[GLFW_KEY_SPACE] = true; // A
    held[GLFW_KEY_ENTER] = true; // B
    // Pad buttons arrive under keyboard key codes but with their own meaning: Enter is Back here,
    // while on the keyboard it accepts. Two keys pressed in one frame are both reported.
    EXPECT_EQ(frame(), (std::vector<MenuKey>{Accept, Back}));
    held.clear();
    // A frame with nothing held, so the pad state forgets the earlier presses before Down is
    // pressed again.
    frame();
    held[GLFW_KEY_DOWN] = true;
    EXPECT_EQ(frame(), std::vector<MenuKey>{Down}) << "pressed again";
}

TEST(MatchScoreTest, CountsWinsNotDraws)
{
    MatchScore score;
    score.record(false, 0);
    EXPECT_EQ(score.text("Player 1", "Player 2"), "Player 1 1 : 0 Player 2");
    // The first argument marks a draw, and the winner passed with it is then ignored. The later
    // two calls give one win to each side, so 1 : 0 becomes 2 : 1.
    score.record(true, 1);
    score.record(false, 1);
    score.record(false, 0);
    // The names are passed in with each call and are not part of the score, so wins stay with the
    // seat when the names change.
    EXPECT_EQ(score.text("Anna", "Bert"), "Anna 2 : 1 Bert");
    score.clear();
    EXPECT_EQ(score.winsOf(0) + score.winsOf(1), 0u);
}

TEST(FrameClockTest, TheFirstStepCountsFromTheStartNotFromZero)
{
    FrameClock clock;
    clock.start(0.35); // start-up took 0.35 s
    // The expected value is written as the same subtraction, because 0.37 - 0.35 in floating point
    // is not exactly 0.02 and the comparison allows only a few units in the last place.
    EXPECT_DOUBLE_EQ(clock.step(0.37), 0.37 - 0.35);
    EXPECT_DOUBLE_EQ(clock.step(0.40), 0.40 - 0.37);
    clock.start(5.0); // a new match was built from 0.40 to 5.0
    EXPECT_DOUBLE_EQ(clock.step(5.01), 5.01 - 5.0);
    // The backward reading must not become the new reference: the next step counts from 5.01 and
    // gives 0.01, where counting from 4.0 would give 1.02.
    EXPECT_EQ(clock.step(4.0), 0.0) << "a clock going back gives no negative step";
    EXPECT_DOUBLE_EQ(clock.step(5.02), 5.02 - 5.01);
}

TEST(LocalAddressesTest, OnlyAddressesAFriendCanReachAreShared)
{
    struct Case {
        const char* text;
        bool shared;
    };
    const Case cases[] = {
        {"192.0.2.20", true}, {"198.51.100.1", true}, {"127.0.0.1", false}, {"127.1.2.3", false},
        {"0.0.0.0", false},     {"2001:db8::5", true}, {"::1", false},      {"fe80::1", false},
        {"::", false},
    };
    for (const Case& c : cases) {
        // sockaddr_storage is large enough and suitably aligned for both address families, so one
        // zeroed block serves either kind.
        sockaddr_storage storage{};
        auto* address = reinterpret_cast<sockaddr*>(&storage);
        // A colon appears in every IPv6 text and in no IPv4 text, so it decides which structure to
        // fill.
        if (std::string(c.text).find(':') == std::string::npos) {
            auto* four = reinterpret_cast<sockaddr_in*>(&storage);
            four->sin_family = AF_INET;
            ASSERT_EQ(inet_pton(AF_INET, c.text, &four->sin_addr), 1);
        } else {
            auto* six = reinterpret_cast<sockaddr_in6*>(&storage);
            six->sin6_family = AF_INET6;
            ASSERT_EQ(inet_pton(AF_INET6, c.text, &six->sin6_addr), 1);
        }
        EXPECT_EQ(shareableAddress(address), c.shared) << c.text;
        // Turning the address back into text must give the very spelling it was read from,
        // including the shortened "::" forms.
        EXPECT_EQ(addressText(address), c.text);
    }
    // A network interface can be listed without an address, so a null pointer has to be answered
    // with false.
    EXPECT_FALSE(shareableAddress(nullptr));
    // Asks the machine the test runs on, so it can check only a rule true everywhere: no loopback
    // address is offered. With no addresses the loop does not run and the test still passes.
    for (const std::string& address : localAddresses())
        EXPECT_NE(address.rfind("127.", 0), 0u) << address;
}

} // namespace
