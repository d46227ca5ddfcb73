#pragma once
#include "net/EnetHost.h"
#include "net/FieldHistory.h"
#include "net/Message.h"
#include "net/SeatTokenFile.h"
#include "net/TankPrediction.h"
#include "game/ComputerLevel.h"

#include <array>

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>

class Input;
class Match;

// The joining side of a network match: one connection to the host, whose
// rules play the match; this side shows it and sends player 2's keys.
//
// Each frame the game calls service() and sendKeys() before the frame's
// steps, and applyTo() as the frame's match step instead of the rules: it
// applies in order what arrived (states, events, checksums) so that the
// match's `events` list what the host's updates reported since the last
// frame. A checksum that differs from this side's state asks the host for
// the whole state again. What arrived is checked against what can follow
// before it is applied: a Strike only after its shell's launch (or a state
// with that shell flying); anything else is dropped and counted as broken.
//
// Player 2's own tank is predicted (TankPrediction) in its turns while it
// aims: its keys move it on this side's screen in the same frame, and each
// snapshot reconciles the prediction with the host's state; the match's
// other parts are shown as the host sends them. The checksum compares the
// host's pose of that tank, not the predicted one.
//
// Its first message says hello with the seat token it holds (from `tokens`,
// or from an earlier welcome in this session); a welcome as player 2 gives
// it the token, kept in memory and in `tokens` until forgetSeat().
class ClientSession {
public:
    // Starts to connect to ADDRESS:PORT (a host name or dotted IPv4
    // address). Throws std::runtime_error("No game found at ADDRESS:PORT",
    // ADDRESS as given) for an address that cannot be resolved.
    ClientSession(const std::string& address, std::uint16_t port, std::ostream& out, SeatTokenFile tokens = {});

    // Takes what arrived, waiting up to `waitMs` milliseconds for the first
    // of it; true once the host has seated this side, which prints
    // "Joined ADDRESS:PORT as player 2" (the host's IPv4 address; "as a
    // spectator" for a spectator's seat). Throws std::runtime_error with
    // "The host runs another version of the game", "The match at
    // ADDRESS:PORT has no free seat", "The host at ADDRESS:PORT sent this
    // side away for a while" or "No game found at ADDRESS:PORT" when the host
    // refuses or the connection fails.
    bool welcomed(std::uint32_t waitMs);
    // welcomed() until it is true or `seconds` have passed; then throws
    // "No game found at ADDRESS:PORT".
    void waitForWelcome(double seconds);

    // Takes what arrived; notices the host going away.
    void service();
    // Sends the game keys held in `window` while it is player 2's turn in
    // `match` (none otherwise, and never from a spectator), when they change,
    // each message numbered.
    void sendKeys(const Input& window, const Match& match);
    // Player 2's pad that held fire is gone while a shell was being charged:
    // the host drops the charge instead of firing it (DropChargeMessage).
    // Sent at once, ahead of the keys that let go of fire; nothing from a
    // spectator.
    void dropCharge();
    // What earlier turns left on the field, as the host sends it to a
    // newcomer, goes into `parts` (which must outlive the session).
    void showField(const FieldParts& parts) { field = parts; }
    // Applies what arrived to `match` (see above); the first state also
    // reports every tank already destroyed (Destroyed), so its wreck smokes. A message the match cannot
    // take (another number of tanks) is dropped and counted.
    // `dt`: the frame's seconds, for the prediction.
    void applyTo(Match& match, double dt = 0.0);
    // Leaves the match.
    void close();
    // The match is over for this side: the seat's token is forgotten (and
    // its file removed).
    void forgetSeat();
    // The seat token this side holds, if any.
    const std::optional<SeatToken>& seatToken() const { return token; }

    Seat seat() const { return seatNow; }
    // The host closed the connection or stopped answering.
    bool hostLost() const { return lost; }
    int brokenMessages() const { return broken; }
    int repairsAsked() const { return repairs; }
    const TankPrediction& prediction() const { return predicting; }
    // The host has applied the last key message this side sent.
    bool keysApplied() const { return keysAppliedNumber == keysNumber; }
    // Whether the host's computer plays `player` (0 for player 1), as last sent.
    bool computerPlays(unsigned player) const { return player < 8 && ((computerBits >> player) & 1u) != 0; }
    // The level the host's computer plays `player` at, as last sent.
    ComputerLevel computerLevel(unsigned player) const
    {
        return player < levels.size() ? static_cast<ComputerLevel>(levels[player]) : ComputerLevel::Normal;
    }
    std::uint64_t bytesSent() const;

private:
    std::string notFound() const;
    void sayHello();
    // Whether `event` may follow what was applied so far (and notes it).
    bool follows(const MatchEvent& event);
    // Player 2's tank after this frame's snapshots: predicted in its turn.
    void predict(Match& match, double dt, bool snapshotArrived, const TankPrediction::Pose& shown);
    TankPrediction::Pose hostPose() const;

    EnetHost host;
    ENetPeer* peer = nullptr;
    std::ostream& out;
    std::string place; // ADDRESS:PORT as given
    std::uint16_t port;
    bool joined = false;
    Seat seatNow = Seat::Spectator;
    std::deque<Message> arrived;
    FieldParts field;
    bool stateSeen = false;
    std::uint16_t keysSent = 0;
    std::uint32_t keysNumber = 0; // of the last key message sent
    std::uint16_t keysHeld = 0;   // this frame's
    TankState hostSecond;         // player 2's tank as the host last sent it (whole)
    bool hostSecondKnown = false;
    std::uint32_t keysAppliedNumber = 0;
    double keysSeconds = 0.0;
    bool fired = false;           // Space went down in this turn: the tank stands
    TankPrediction predicting;
    bool lost = false;
    int broken = 0;
    int repairs = 0;
    std::uint16_t computerBits = 0;
    std::array<std::uint8_t, MaxTanks> levels{};
    unsigned flying = 0; // bit k: tank k's shell was launched and has not struck
    SeatTokenFile tokens;
    std::optional<SeatToken> token;
};
