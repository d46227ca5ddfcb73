#include "bench/FrameBench.h"

#include "game/ComputerControl.h"
#include "app/Frame.h"
#include "gfx/GlobalGlState.h"
#include "app/Overlay.h"
#include "app/TitleMenu.h"
#include "app/World.h"
#include "bench/BenchWindow.h"
#include "bench/Clock.h"
#include "bench/DrawGate.h"
#include "bench/Report.h"
#include "fx/EffectLayer.h"
#include "fx/ShotTrail.h"
#include "fx/Sky.h"
#include "game/Bullet.h"
#include "game/Match.h"
#include "game/MatchEvent.h"
#include "game/ShotSearch.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "gfx/Gl.h"
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "scene/RenderProbe.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/WheelTrack.h"
#include "tools/scripted/ScriptedInput.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double FrameStep = 1.0 / 30.0; // the step the game sees at 30 frames per second
constexpr int WarmUpFrames = 30;         // shader variants are compiled by the first draws
constexpr int FillFrames = 160;          // a mark lives 150 frames at this step: the pool fills
constexpr int DriveLegFrames = 90;       // 3 s back (S), then 3 s forward (W), again and again
constexpr int ChargeFrames = 13;         // Space held for 12 frame steps: power 0.4
constexpr int MarksPerFrame = 8;         // more than expire per frame once the pool is full
constexpr float TrackHalfGauge = 0.35f;  // the hull's marks sit this far either side
constexpr float MarkSpacing = 1.0f / 30.0f; // one pair per frame at 1 unit per second
constexpr float LoopRadiusX = 3.0f;      // the marks' loop passes through both tanks' places
constexpr float LoopRadiusY = 2.0f;
constexpr float Pi = 3.14159265f;
constexpr int PictureFrames = 10;
constexpr int PerObjectShare = 5; // per-object frames: this fraction of the measured ones

// Where the picture mode's camera looks from, always at the centre of the map.
struct PictureView {
    const char* name;
    bool moved; // false: the game's start view
    glm::vec3 eye;
    glm::vec3 up;
};

const PictureView PictureViews[] = {
    {"game", false, glm::vec3(0.0f), glm::vec3(0.0f)},
    // Straight down on the whole map, inside the far plane.
    {"top", true, glm::vec3(0.0f, 0.0f, 12.0f), glm::vec3(0.0f, 1.0f, 0.0f)},
    // High over the southern edge: the lake, both tanks and the hills behind.
    {"overview", true, glm::vec3(0.0f, -10.5f, 8.5f), glm::vec3(0.0f, 0.0f, 1.0f)},
};

// The entry of `table` called `name`, or null.
template <typename Entry, std::size_t Count> const Entry* findByName(const Entry (&table)[Count], const std::string& name)
{
    for (const Entry& entry : table)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

struct Situation {
    const char* name;
    bool world;
    bool drive;
    bool fire;
    bool fillMarks;
    bool blasts = false;    // a strike in view every BlastInterval frames
    bool lookUp = false;    // the camera looks up into the sky
    bool computer = false; // the computer plays both tanks
    ComputerLevel level = ComputerLevel::Normal; // at this level
    bool menu = false;      // the title menu over the idle field
};

const Situation Situations[] = {
    {"empty", false, false, false, false},      {"idle", true, false, false, false},
    {"driving", true, true, false, false},      {"shell", true, false, true, false},
    {"marks", true, false, false, true},        {"marks+shell", true, false, true, true},
    {"blast+marks", true, false, false, true, true}, {"sky", true, false, false, false, false, true},
    {"computer", true, false, false, false, false, false, true},
    {"computer-easy", true, false, false, false, false, false, true, ComputerLevel::Easy},
    {"computer-hard", true, false, false, false, false, false, true, ComputerLevel::Hard},
    {"menu", true, false, false, false, false, false, false, ComputerLevel::Normal, true},
};

constexpr int PlayAgainRuns = 5; // new matches timed after the frames of "menu"
constexpr int MenuBlockFrames = 16; // "menu": frames with the menu, then as many without, and again

constexpr std::uint64_t BenchComputerSeed = 1;
constexpr int BlastInterval = 30; // frames: a strike a second, so the last burst's smoke still hangs
// Where the strikes of "blast+marks" fall in turn: dry ground in the start view.
const glm::vec2 BlastPoints[] = {{-1.8f, 1.2f}, {1.6f, 1.8f}, {2.2f, -0.6f}, {-2.4f, -0.9f}};
// The camera of "sky": at the start position, looking 60 degrees up.
const glm::vec3 SkyEye(0.0f, -10.0f, 5.0f);
const glm::vec3 SkyAhead(0.0f, 0.5f, 0.866f);


// Presses the keys of one situation frame by frame and keeps the track-mark
// pool topped up. Runs before each frame, outside the timed region.
class Script {
public:
    Script(const Situation& situation, World& world, ScriptedInput& input)
        : situation(situation)
        , world(world)
        , input(input)
    {
    }

    void beforeFrame()
    {
        if (situation.drive) {
            // The first tank faces the lake, 1.7 units ahead: it backs away
            // from it first and never drives past its starting place.
            const bool forward = (frame / DriveLegFrames) % 2 == 1;
            input.release(forward ? GLFW_KEY_S : GLFW_KEY_W);
            input.press(forward ? GLFW_KEY_W : GLFW_KEY_S);
        }
        if (situation.fire)
            fire();
        if (situation.fillMarks)
            for (int k = 0; k < MarksPerFrame / 2; ++k)
                emitPair();
        if (situation.blasts && frame % BlastInterval == 0)
            strike();
        ++frame;
    }

    int shots = 0;

private:
    void fire()
    {
        if (chargeLeft > 0) {
            if (--chargeLeft == 0)
                input.release(GLFW_KEY_SPACE);
        } else if (!world.match().shell) {
            input.press(GLFW_KEY_SPACE);
            chargeLeft = ChargeFrames;
            ++shots;
        }
    }

    // A strike on dry ground, handed to the effects as the match reports one
    // (the scorch map's upload happens here, outside the timed frame).
    void strike()
    {
        const glm::vec2 p = BlastPoints[strikes++ % (sizeof(BlastPoints) / sizeof(BlastPoints[0]))];
        MatchEvent event;
        event.kind = MatchEvent::Kind::Strike;
        event.position = glm::vec3(p, world.ground().heightAt(p.x, p.y));
        world.effects().follow({event});
    }

    // Two marks, one under each track, at the next place along the loop.
    void emitPair()
    {
        const float circumference = 2.0f * Pi * std::sqrt(0.5f * (LoopRadiusX * LoopRadiusX +
                                                                   LoopRadiusY * LoopRadiusY));
        const float angle = 2.0f * Pi * travelled / circumference;
        travelled += MarkSpacing;
        const glm::vec2 centre(LoopRadiusX * std::cos(angle), LoopRadiusY * std::sin(angle));
        const glm::vec2 tangent = glm::normalize(glm::vec2(-LoopRadiusX * std::sin(angle),
                                                           LoopRadiusY * std::cos(angle)));
        const glm::vec2 side(-tangent.y, tangent.x);
        for (const float s : {TrackHalfGauge, -TrackHalfGauge}) {
            const glm::vec2 p = centre + s * side;
            world.wheelTrack().emit(glm::vec3(p.x, p.y, world.ground().heightAt(p.x, p.y)));
        }
    }

    const Situation& situation;
    World& world;
    ScriptedInput& input;
    int frame = 0;
    int chargeLeft = 0;
    int strikes = 0;
    float travelled = 0.0f;
};

bool is(const char* part, const char* name) { return std::strcmp(part, name) == 0; }

// Reads the clock at the boundaries of one frame's parts that the split
// needs, finishing the GL work issued so far where a part's drawing must
// count: the window's clear, the shadow pass (the sun's render), the lit
// pass (the rest of the scene's render) and the overlay; and, within the
// updates, the sound step (the game's own sound work: OpenAL mixes in a
// thread of its own, which the step only hands its settings to). At the
// start of the scene's render it first runs that render once more with the
// draw gate closed: the game's own work in both passes (traversal, state,
// uniforms, uploads) without the driver's drawing. The probe stands aside
// meanwhile. So at the start of the overlay: its draw once with the gate
// closed is the overlay's own work (its read-out or menu laid out, batched
// and uploaded). The keys card's picture is painted in the warm-up frames;
// a card that changed in a measured frame would be painted in that gated
// draw, without its pixels.
class SplitProbe : public RenderProbe {
public:
    SplitProbe(Scene& scene, const SceneObject* sun, Overlay& overlay)
        : scene(scene)
        , sun(sun)
        , overlay(overlay)
    {
    }

    void begin(const char* part, const SceneObject*) override
    {
        if (is(part, SoundStep))
            soundStarted = monotonicSeconds();
        if (is(part, OverlayStep)) {
            const double started = monotonicSeconds();
            setDrawGate(false);
            overlay.draw();
            setDrawGate(true);
            overlayOwn = monotonicSeconds() - started;
            return;
        }
        if (!is(part, SceneRenderStep))
            return;
        updated = monotonicSeconds();
        scene.probe = nullptr;
        setDrawGate(false);
        scene.render();
        setDrawGate(true);
        scene.probe = this;
        renderStarted = monotonicSeconds();
    }

    void end(const char* part, const SceneObject* object) override
    {
        if (is(part, ClearStep)) {
            glFinish();
            cleared = monotonicSeconds();
        } else if (is(part, SoundStep)) {
            soundDone = monotonicSeconds();
        } else if (is(part, ObjectRenderPart) && object == sun) {
            shadowIssued = monotonicSeconds();
            glFinish();
            shadowDone = monotonicSeconds();
        } else if (is(part, SceneRenderStep)) {
            litIssued = monotonicSeconds();
            glFinish();
            litDone = monotonicSeconds();
        } else if (is(part, OverlayStep)) {
            glFinish();
            overlayDone = monotonicSeconds();
        }
    }

    // True once every boundary above was seen, in the frame's order.
    bool complete() const
    {
        return cleared > 0.0 && soundStarted >= cleared && soundDone >= soundStarted && updated >= soundDone &&
               renderStarted >= updated && shadowIssued >= renderStarted &&
               shadowDone >= shadowIssued && litIssued >= shadowDone && litDone >= litIssued &&
               overlayDone >= litDone;
    }

    // Clock readings (monotonicSeconds), 0 until seen.
    double cleared = 0.0;       // the window's clear finished
    double soundStarted = 0.0;  // the sound step, inside the updates (no GL in it)
    double soundDone = 0.0;
    double updated = 0.0;       // the updates done, the scene's render about to start
    double renderStarted = 0.0; // the gated traversal done, the shadow pass starting
    double shadowIssued = 0.0;
    double shadowDone = 0.0;
    double litIssued = 0.0;
    double litDone = 0.0;
    double overlayDone = 0.0;
    double overlayOwn = 0.0;    // seconds of the overlay's gated draw

private:
    Scene& scene;
    const SceneObject* sun;
    Overlay& overlay;
};

// Times the frame's computer step (its switch keys and its players' thinking).
class ComputerTimer : public RenderProbe {
public:
    void begin(const char* part, const SceneObject*) override
    {
        if (is(part, ComputerStep))
            started = monotonicSeconds();
    }
    void end(const char* part, const SceneObject*) override
    {
        if (is(part, ComputerStep))
            seconds = monotonicSeconds() - started;
    }

    double seconds = 0.0;

private:
    double started = 0.0;
};

// One world played by one script, reporting under its own tag.
class Player {
public:
    Player(const Situation& situation, GLFWwindow* window, const std::string& tag)
        : input(BenchWidth, BenchHeight)
        , window(window)
        , tag(tag)
    {
        world.seedComputer(BenchComputerSeed); // the same choices in every run
        world.build(&input);
        frame = std::make_unique<Frame>(world);
        script = std::make_unique<Script>(situation, world, input);
        timeComputer = situation.computer;
        if (situation.computer)
            for (const unsigned player : {0u, 1u})
                world.computer().setComputer(player, situation.level);
        if (situation.menu) {
            titleMenu = std::make_unique<TitleMenu>();
            world.overlay().showMenu(&shownMenu);
        }
        if (situation.computer)
            timeWholeSearch();
        if (situation.lookUp) // the camera keeps its view until its keys or buttons move it
            world.camera().view = glm::lookAt(SkyEye, SkyEye + SkyAhead, glm::vec3(0.0f, 0.0f, 1.0f));
        if (world.scene().getObject(0).get() != world.scene().sun)
            throw std::runtime_error("the sun is not first in the scene");
    }

    // The computer's costliest frame: from GiveUpSeconds on it finishes its
    // shot search within one frame. Times a whole search, begun in that
    // frame, from each tank at the other one where they stand at the start.
    void timeWholeSearch()
    {
        const Match& match = world.match();
        for (std::size_t shooter = 0; shooter < match.tanks.size(); ++shooter) {
            const Tank& tank = *match.tanks[shooter];
            const Tank& target = *match.tanks[(shooter + 1) % match.tanks.size()];
            const double t0 = monotonicSeconds();
            ShotSearch search(tank.muzzleMatrix(), glm::vec2(tank.origin()), glm::vec2(target.origin()));
            search.advance(std::numeric_limits<int>::max(), world.ground());
            put("computer.whole-search", monotonicSeconds() - t0);
            put("computer.whole-search.flights", search.flights());
        }
    }

    void warmUpFrame()
    {
        script->beforeFrame();
        presentFrame();
    }

    // Play again from the result screen, as the menu does it: the new match
    // built on the world and its first frame presented and finished.
    void playAgain()
    {
        for (int k = 0; k < PlayAgainRuns; ++k) {
            const double t0 = monotonicSeconds();
            world.newMatch(unsigned(k % 2));
            presentFrame();
            glFinish();
            put("play-again", monotonicSeconds() - t0);
        }
    }
    bool menuShown() const { return titleMenu != nullptr; }

    // The game's own frame, finished before the clock is read.
    void plainFrame()
    {
        const MenuBlock block = nextMenuBlock(plainFrames);
        if (!block.shown || !block.counted) {
            script->beforeFrame();
            const double t0 = monotonicSeconds();
            presentFrame();
            glFinish();
            if (block.counted)
                put("frame.without-menu", monotonicSeconds() - t0);
            observe();
            return;
        }
        script->beforeFrame();
        ComputerTimer computer;
        if (timeComputer)
            world.scene().probe = &computer;
        const double faults0 = minorPageFaults();
        const double cpu0 = processCpuSeconds();
        const double t0 = monotonicSeconds();
        presentFrame();
        glFinish();
        put("frame", monotonicSeconds() - t0);
        put("frame.cpu", processCpuSeconds() - cpu0);
        put("frame.faults", minorPageFaults() - faults0);
        world.scene().probe = nullptr;
        if (timeComputer)
            put("computer", computer.seconds);
        observe();
    }

    // The same frame with a glFinish after each part (SplitProbe).
    void splitFrame()
    {
        const MenuBlock block = nextMenuBlock(splitFrames);
        script->beforeFrame();
        SplitProbe probe(world.scene(), &world.sun(), world.overlay());
        world.scene().probe = &probe;
        const double started = monotonicSeconds();
        presentFrame();
        glFinish();
        const double presented = monotonicSeconds();
        world.scene().probe = nullptr;
        if (!probe.complete())
            throw std::runtime_error("the frame did not mark its passes in order");
        if (!block.shown || !block.counted) {
            if (block.counted)
                put(std::string(OverlayStep) + ".without-menu", probe.overlayDone - probe.litDone);
            observe();
            return;
        }

        const double update = probe.updated - probe.cleared;
        const double traversal = probe.renderStarted - probe.updated;
        put(ClearStep, probe.cleared - started);
        put("update", update);
        put(SoundStep, probe.soundDone - probe.soundStarted);
        put("traversal", traversal);
        put("own", update + traversal);
        put(ShadowPass, probe.shadowDone - probe.renderStarted);
        put(std::string(ShadowPass) + ".issue", probe.shadowIssued - probe.renderStarted);
        put(LitPass, probe.litDone - probe.shadowDone);
        put(std::string(LitPass) + ".issue", probe.litIssued - probe.shadowDone);
        put(OverlayStep, probe.overlayDone - probe.litDone);
        put(std::string(OverlayStep) + ".own", probe.overlayOwn);
        put("swap", presented - probe.overlayDone);
        put("split", (presented - started) - traversal);
        observe();
    }

    // The same frame with each top-level object's draw in each pass finished
    // and timed on its own, and the shadow map's clear and mip-maps.
    void perObjectFrame()
    {
        script->beforeFrame();
        PerObject probe(*this);
        world.scene().probe = &probe;
        presentFrame();
        glFinish();
        world.scene().probe = nullptr;
    }

    void reportChecks(int shotsBefore) const
    {
        put("check.live-marks", observed > 0 ? liveMarks / observed : 0.0);
        put("check.shell-share", observed > 0 ? double(shellFrames) / observed : 0.0);
        put("check.shots", script->shots - shotsBefore);
        put("check.health-1", world.firstTank().health);
        put("check.health-2", world.secondTank().health);
        put("check.game-over", world.match().gameOver ? 1.0 : 0.0);
        put("check.gl-errors", glErrors);
    }

    int shots() const { return script->shots; }

private:
    // Keys "depth.<object>", "lit.<object>", "depth.map-clear" and
    // "depth.map-mipmaps", each part finished before and after its clock
    // readings.
    class PerObject : public RenderProbe {
    public:
        explicit PerObject(const Player& player)
            : player(player)
        {
        }

        void begin(const char* part, const SceneObject* object) override
        {
            if (key(part, object).empty())
                return;
            glFinish();
            started = monotonicSeconds();
        }

        void end(const char* part, const SceneObject* object) override
        {
            const std::string name = key(part, object);
            if (name.empty())
                return;
            glFinish();
            player.put(name, monotonicSeconds() - started);
        }

    private:
        std::string key(const char* part, const SceneObject* object) const
        {
            if (is(part, ShadowMapClearPart) || is(part, ShadowMapMipmapsPart))
                return std::string(DepthDrawPart) + "." + part;
            if (is(part, DepthDrawPart))
                return std::string(DepthDrawPart) + "." + player.world.objectName(object);
            if (is(part, ObjectRenderPart) && object != &player.world.sun()) // the sun's render is the shadow pass
                return std::string(LitPass) + "." + player.world.objectName(object);
            return "";
        }

        const Player& player;
        double started = 0.0;
    };

    // "menu": frames come in blocks of MenuBlockFrames with the menu shown,
    // then as many without it, and again, so that both kinds share whatever
    // else the machine does. The first frame of a block repaints the
    // overlay's picture (the menu's or the keys card's) and is not counted.
    // Every frame of the other situations shows what they show, counted.
    struct MenuBlock {
        bool shown = true;
        bool counted = true;
    };
    MenuBlock nextMenuBlock(int& frames)
    {
        if (titleMenu == nullptr)
            return {};
        const MenuBlock block{(frames / MenuBlockFrames) % 2 == 0, frames % MenuBlockFrames != 0};
        ++frames;
        world.overlay().showMenu(block.shown ? &shownMenu : nullptr);
        return block;
    }

    // One turn of the game loop: the frame, the swap and the event poll.
    void presentFrame()
    {
        if (titleMenu != nullptr) // the menu's own work each frame: its screen as the overlay draws it
            shownMenu = titleMenu->view();
        if (frame->run(FrameStep) != GL_NO_ERROR)
            ++glErrors;
        glfwSwapBuffers(window);
        glfwPollEvents();
    }

    void put(const std::string& key, double value) const { report(tag + key, value); }

    void observe()
    {
        ++observed;
        liveMarks += world.wheelTrack().liveCount;
        if (world.match().shell && world.match().shell->launched)
            ++shellFrames;
    }

    ScriptedInput input;
    World world;
    std::unique_ptr<Frame> frame;
    std::unique_ptr<Script> script;
    std::unique_ptr<TitleMenu> titleMenu; // "menu": the title menu shown over the field
    HudMenu shownMenu;
    GLFWwindow* window;
    std::string tag; // put in front of every report key: tells compared worlds apart
    bool timeComputer = false; // plain frames report the computer step's time
    int glErrors = 0;
    int plainFrames = 0; // "menu": the plain and the split frames played so far
    int splitFrames = 0;
    double liveMarks = 0.0;
    int shellFrames = 0;
    int observed = 0;
};

void reportDriver()
{
    reportText("info.renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    reportText("info.version", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

int runEmpty(int frames, GLFWwindow* window)
{
    setGlobalGlState(BenchWidth, BenchHeight);
    reportDriver();
    for (int i = 0; i < WarmUpFrames + frames; ++i) {
        const double cpu0 = processCpuSeconds();
        const double t0 = monotonicSeconds();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
        glFinish();
        if (i >= WarmUpFrames) {
            report("frame", monotonicSeconds() - t0);
            report("frame.cpu", processCpuSeconds() - cpu0);
        }
    }
    return 0;
}

// Plays every player's world in turn, frame by frame, so that the worlds
// share whatever else the machine is doing.
int playAll(const Situation& situation, int frames, bool perObject, std::vector<std::unique_ptr<Player>>& players)
{
    setGlobalGlState(BenchWidth, BenchHeight);
    reportDriver();
    const int warmUp = situation.fillMarks ? FillFrames : WarmUpFrames;
    for (int i = 0; i < warmUp; ++i)
        for (auto& p : players)
            p->warmUpFrame();
    glFinish();
    std::vector<int> shotsBefore;
    for (auto& p : players)
        shotsBefore.push_back(p->shots());
    for (int i = 0; i < frames; ++i)
        for (auto& p : players)
            p->plainFrame();
    for (int i = 0; i < frames; ++i)
        for (auto& p : players)
            p->splitFrame();
    if (perObject)
        for (int i = 0; i < frames / PerObjectShare; ++i)
            for (auto& p : players)
                p->perObjectFrame();
    for (std::size_t k = 0; k < players.size(); ++k)
        players[k]->reportChecks(shotsBefore[k]);
    for (auto& p : players)
        if (p->menuShown())
            p->playAgain();
    return 0;
}

bool writePicture(const std::string& path)
{
    constexpr int Channels = 3;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(BenchWidth) * BenchHeight * Channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, BenchWidth, BenchHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << BenchWidth << ' ' << BenchHeight << "\n255\n";
    const std::size_t row = static_cast<std::size_t>(BenchWidth) * Channels;
    for (int y = BenchHeight - 1; y >= 0; --y)
        file.write(reinterpret_cast<const char*>(&pixels[static_cast<std::size_t>(y) * row]),
                   static_cast<std::streamsize>(row));
    return static_cast<bool>(file);
}

} // namespace

int runPicture(const std::string& path, const std::string& view)
{
    const PictureView* chosen = findByName(PictureViews, view);
    if (chosen == nullptr)
        return 2;
    return runInBenchWindow(true, [&](GLFWwindow* window) {
        ScriptedInput input(BenchWidth, BenchHeight);
        World world;
        world.build(&input);
        setGlobalGlState(BenchWidth, BenchHeight);
        if (chosen->moved) // the camera keeps its view until its keys or buttons move it
            world.camera().view = glm::lookAt(chosen->eye, glm::vec3(0.0f), chosen->up);
        Frame frame(world);
        for (int i = 0; i < PictureFrames; ++i) {
            if (i > 0) {
                glfwSwapBuffers(window);
                glfwPollEvents();
            }
            frame.run(FrameStep);
        }
        glFinish();
        return writePicture(path) ? 0 : 1;
    });
}

bool isSituation(const std::string& name) { return findByName(Situations, name) != nullptr; }

bool isPictureView(const std::string& name) { return findByName(PictureViews, name) != nullptr; }

int runFrameBench(const std::string& name, int frames, bool perObject)
{
    const Situation* situation = findByName(Situations, name);
    if (situation == nullptr)
        return 2;
    return runInBenchWindow(true, [&](GLFWwindow* window) {
        if (!situation->world)
            return runEmpty(frames, window);
        std::vector<std::unique_ptr<Player>> players;
        players.push_back(std::make_unique<Player>(*situation, window, ""));
        return playAll(*situation, frames, perObject, players);
    });
}

int runFrameComparison(const std::string& name, int frames, const std::vector<std::string>& roots)
{
    const Situation* situation = findByName(Situations, name);
    if (situation == nullptr || !situation->world || roots.empty())
        return 2;
    return runInBenchWindow(true, [&](GLFWwindow* window) {
        std::vector<std::unique_ptr<Player>> players;
        for (std::size_t k = 0; k < roots.size(); ++k) {
            if (chdir(roots[k].c_str()) != 0)
                throw std::runtime_error("cannot enter " + roots[k]);
            players.push_back(std::make_unique<Player>(*situation, window, std::to_string(k) + ":"));
        }
        return playAll(*situation, frames, true, players);
    });
}
