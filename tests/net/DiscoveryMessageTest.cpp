// The discovery datagrams: their byte form, what the decoder refuses, and the
// host's answering rules (well-formed queries only, a few a second per
// address, never more bytes than the query).
#include "net/Discovery.h"
#include "net/Message.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <functional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the address in network byte order, the same form the htonl() calls further down pass to
// the responder.
std::uint32_t ipv4(const char* dotted)
{
    in_addr address{};
    inet_pton(AF_INET, dotted, &address);
    return address.s_addr;
}

} // namespace

TEST(DiscoveryMessage, QueriesAndAnswersSurviveTheirByteForm)
{
    const Bytes query = encodeDiscoveryQuery(DiscoveryQuery{0x01020304u});
    ASSERT_EQ(query.size(), DiscoveryQuerySize);
    // The four tag bytes come first, so the version starts at byte 4, and the lowest byte of
    // 0x01020304 is 0x04.
    EXPECT_EQ(query[4], 0x04) << "the version is little-endian";
    const auto backQuery = decodeDiscoveryQuery(query.data(), query.size());
    ASSERT_TRUE(backQuery);
    EXPECT_EQ(backQuery->version, 0x01020304u);
    EXPECT_FALSE(decodeDiscoveryAnswer(query.data(), query.size())) << "a query is no answer";

    struct Case {
        DiscoveryAnswer answer;
        std::string nameBack;
    };
    // Each "é" takes two bytes, so a cut at an odd byte would leave half a character at the end of
    // the name.
    std::string eAcute; // 40 x "é": 80 bytes, cut to 32 whole characters
    for (int k = 0; k < 40; ++k)
        eAcute += "\xC3\xA9";
    // The names cover the edges: empty, exactly at the limit, far over it, cut among two-byte
    // characters, and with a NUL inside, where "ab\0cd" comes back as "ab". Spectator counts 0 and
    // 255 are the ends of what one byte holds.
    for (const Case& c : {Case{{7, true, 0, "kitchen-pc"}, "kitchen-pc"},
                          Case{{ProtocolVersion, false, 8, ""}, ""},
                          Case{{1, false, 255, std::string(MaxHostNameBytes, 'n')}, std::string(MaxHostNameBytes, 'n')},
                          Case{{1, true, 3, std::string(200, 'x')}, std::string(MaxHostNameBytes, 'x')},
                          Case{{1, true, 3, eAcute}, eAcute.substr(0, 64)},
                          Case{{1, true, 3, std::string("ab\0cd", 5)}, "ab"}}) {
        SCOPED_TRACE(c.nameBack);
        const Bytes bytes = encodeDiscoveryAnswer(c.answer);
        EXPECT_LE(bytes.size(), DiscoveryQuerySize) << "never longer than a query";
        const auto back = decodeDiscoveryAnswer(bytes.data(), bytes.size());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->version, c.answer.version);
        EXPECT_EQ(back->seatFree, c.answer.seatFree);
        EXPECT_EQ(back->spectators, c.answer.spectators);
        EXPECT_EQ(back->hostName, c.nameBack);
        EXPECT_TRUE(isDiscoveryDatagram(bytes.data(), bytes.size()));
    }
}

TEST(DiscoveryMessage, BrokenDatagramsAreRefused)
{
    // Both start out well formed, and each case below but the empty one damages a copy in one
    // respect, so a refusal can be put down to that.
    const Bytes query = encodeDiscoveryQuery(DiscoveryQuery{ProtocolVersion});
    const Bytes answer = encodeDiscoveryAnswer(DiscoveryAnswer{ProtocolVersion, true, 2, "host"});
    struct Case {
        const char* what;
        Bytes bytes;
        bool isQuery;
    };
    // Takes the bytes by value, so the shared query and answer stay whole for the next case.
    const auto changed = [](Bytes b, const std::function<void(Bytes&)>& change) {
        change(b);
        return b;
    };
    // An answer has its flags at byte 8, the name's length at byte 10 and the name from byte 11.
    // With "host" that makes 15 bytes: cutting to 10 loses the length, and byte 12 is the "o". The
    // over-long name sets length and size to match, so only the limit can refuse it. The empty
    // query may come with a null pointer, so the decoder must check the size before it reads.
    const Case cases[] = {
        {"empty query", {}, true},
        {"query one byte short", changed(query, [](Bytes& b) { b.pop_back(); }), true},
        {"query one byte long", changed(query, [](Bytes& b) { b.push_back(0); }), true},
        {"query padding not zero", changed(query, [](Bytes& b) { b.back() = 1; }), true},
        {"query tag", changed(query, [](Bytes& b) { b[2] = 'Q'; }), true},
        {"answer cut in its header", Bytes(answer.begin(), answer.begin() + 10), false},
        {"answer one byte short of its name", changed(answer, [](Bytes& b) { b.pop_back(); }), false},
        {"answer one byte beyond its name", changed(answer, [](Bytes& b) { b.push_back('x'); }), false},
        {"answer name longer than the limit",
         changed(answer, [](Bytes& b) { b[10] = MaxHostNameBytes + 1; b.resize(11 + MaxHostNameBytes + 1, 'x'); }), false},
        {"answer unknown flag", changed(answer, [](Bytes& b) { b[8] |= 2; }), false},
        {"answer NUL in the name", changed(answer, [](Bytes& b) { b[12] = 0; }), false},
        {"answer tag", changed(answer, [](Bytes& b) { b[0] = 'b'; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.isQuery)
            EXPECT_FALSE(decodeDiscoveryQuery(c.bytes.data(), c.bytes.size()));
        else
            EXPECT_FALSE(decodeDiscoveryAnswer(c.bytes.data(), c.bytes.size()));
    }
}

TEST(DiscoveryResponder, AnswersWellFormedQueriesAtAFewASecondPerAddress)
{
    // The time is passed in as seconds, so the limits are tested at exact moments without
    // sleeping.
    DiscoveryResponder responder;
    responder.announce("den", false, 3);
    // Asks with a version other than the host's, to show that the answer doesn't echo it.
    const Bytes query = encodeDiscoveryQuery(DiscoveryQuery{ProtocolVersion + 5});
    const std::uint32_t alice = ipv4("127.0.0.20");
    const std::uint32_t bob = ipv4("127.0.0.21");

    const auto reply = responder.answer(query.data(), query.size(), alice, 100.0);
    ASSERT_TRUE(reply);
    EXPECT_LE(reply->size(), query.size());
    const auto decoded = decodeDiscoveryAnswer(reply->data(), reply->size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->hostName, "den");
    EXPECT_EQ(decoded->version, ProtocolVersion) << "the answer names the host's version, whatever was asked";
    EXPECT_FALSE(decoded->seatFree);
    EXPECT_EQ(decoded->spectators, 3);

    Bytes broken = query;
    broken.pop_back();
    EXPECT_FALSE(responder.answer(broken.data(), broken.size(), bob, 100.0)) << "a malformed query";

    // A burst from one address: the first second's allowance, then nothing.
    int answered = 1;
    // `answered` starts at 1 because the reply above already used part of the allowance at the
    // same moment. That makes 21 queries at 100.0, so the test needs an allowance of 21 or fewer.
    for (int k = 0; k < 20; ++k)
        answered += responder.answer(query.data(), query.size(), alice, 100.0) ? 1 : 0;
    EXPECT_EQ(answered, int(DiscoveryResponder::AnswersPerSecond));
    EXPECT_TRUE(responder.answer(query.data(), query.size(), bob, 100.0)) << "another address has its own allowance";
    // A tenth of a second must bring back less than one whole answer, which holds while the rate
    // is below ten a second.
    EXPECT_FALSE(responder.answer(query.data(), query.size(), alice, 100.1)) << "too soon";
    // One answer's share of a second after the burst: at 4 a second, say, that would be 100.25.
    // The refused query just before must not put this off.
    EXPECT_TRUE(responder.answer(query.data(), query.size(), alice, 100.0 + 1.0 / DiscoveryResponder::AnswersPerSecond))
        << "the allowance comes back with time";
}

TEST(DiscoveryResponder, ManyAddressesTogetherAreCapped)
{
    DiscoveryResponder responder;
    responder.announce("den", true, 0);
    const Bytes query = encodeDiscoveryQuery(DiscoveryQuery{ProtocolVersion});
    // Forged senders from a thousand addresses within one moment.
    int answered = 0;
    for (std::uint32_t k = 0; k < 1000; ++k)
        answered += responder.answer(query.data(), query.size(), htonl(0x0a000000u + k), 50.0) ? 1 : 0;
    EXPECT_EQ(answered, int(DiscoveryResponder::GlobalAnswersPerSecond));
    // Each well-formed query counts as either answered or refused, so the two add up to the 1000
    // sent.
    EXPECT_EQ(responder.answered(), std::size_t(answered));
    EXPECT_EQ(responder.refused(), std::size_t(1000 - answered));
    // Two seconds later every address may ask again.
    EXPECT_TRUE(responder.answer(query.data(), query.size(), htonl(0x0b000001u), 52.0));
}
