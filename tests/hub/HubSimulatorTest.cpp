/*
 * Exercises the hub simulator through real socket clients. SimTestClient registers, claims units
 * and sends controls, and records as text each message the hub sends it. The tests inspect the
 * hub's view of units and clients through findUnit, getClients and the wait helpers. The fixtures
 * start a hub with three units on a free port; one variant keeps a gone client's unit for a set
 * time, and another sends meter readings. Further tests cover the frame reader on cut streams and
 * the meter model's reading.
 */
#include "HubTestFrames.h"
#include "SimTestClient.h"

#include "hub/FrameWriter.h"
#include "kolvar-hub/HubSimulator.h"
#include "kolvar-hub/MeterModel.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

using namespace std::chrono_literals;
using namespace HubTestFrames;

class HubSimulatorTest : public ::testing::Test
{
protected:
    // The base tests use a meter rate of 0, while the meter fixture below passes 50.
    explicit HubSimulatorTest (double meterHz = 0)
        : hub (HubSimulator::onFreePort (3, meterHz))
    {
        hub.start();
    }

    /** A client registered under the name, once the hub has listed its units to it. */
    std::unique_ptr<SimTestClient> connect (const std::string& name)
    {
        auto client = std::make_unique<SimTestClient> (hub.getPort());
        EXPECT_TRUE (client->registerAs (name));
        // Kolvar-003 is the last unit listed, so seeing it free means the whole listing has
        // arrived. A test must therefore leave that unit free before connecting through here.
        EXPECT_TRUE (client->waitFor ("AHWL 'Kolvar-003' 1", 2s));
        return client;
    }

    // An empty client name waits for the unit to have no holder.
    bool isHeldBy (const std::string& unit, const std::string& client) { return hub.waitForHolder (unit, client, 2s); }

    /** Registers "holder", holding the unit, and "other", holding nothing. */
    void connectHolderAndOther (const std::string& unit)
    {
        holder = connect ("holder");
        other = connect ("other");
        holder->sendClaim (unit);
        ASSERT_TRUE (isHeldBy (unit, "holder"));
    }

    HubSimulator hub;
    std::unique_ptr<SimTestClient> holder, other;
};

// The client receives exactly its registration echo and one entry per unit, all free.
TEST_F (HubSimulatorTest, EchoesRegistrationsAndListsItsUnits)
{
    auto first = connect ("first");
    EXPECT_EQ (first->getReceived(), (std::vector<std::string> { "PLUG 'first' 7777", "AHWL 'Kolvar-001' 1",
                                                                 "AHWL 'Kolvar-002' 1", "AHWL 'Kolvar-003' 1" }));

    first->sendClaim ("Kolvar-002");
    ASSERT_TRUE (isHeldBy ("Kolvar-002", "first"));
    // The holder is recorded as the client's number, which is 1 for the first client to connect.
    EXPECT_EQ (hub.findUnit ("Kolvar-002")->holder, 1);

    auto second = connect ("second");
    EXPECT_EQ (second->countReceived ("AHWL 'Kolvar-002' 0"), 1u) << "a held unit is listed as claimed";

    const auto clients = hub.getClients();
    ASSERT_EQ (clients.size(), 2u);
    EXPECT_EQ (clients[0].name, "first");
    EXPECT_EQ (clients[0].heldUnit, "Kolvar-002");
    // clientId is the id sent in the registration, not the client's number.
    EXPECT_EQ (clients[1].clientId, 7777);
}

TEST_F (HubSimulatorTest, GrantsClaimsAndHandsAUnitToTheLatestClaimant)
{
    auto first = connect ("first");
    auto second = connect ("second");
    // This client never registers.
    SimTestClient anonymous (hub.getPort());

    second->sendClaim ("Kolvar-999");
    EXPECT_TRUE (second->waitFor ("HATG 'Kolvar-999' 0", 2s)) << "unknown units are refused";
    anonymous.sendClaim ("Kolvar-001");
    EXPECT_TRUE (anonymous.waitFor ("HATG 'Kolvar-001' 0", 2s)) << "unregistered clients are refused";

    first->sendClaim ("Kolvar-001");
    ASSERT_TRUE (first->waitFor ("HATG 'Kolvar-001' 1", 2s));
    ASSERT_TRUE (second->waitFor ("AHWL 'Kolvar-001' 0", 2s));

    second->sendClaim ("Kolvar-001");
    ASSERT_TRUE (second->waitFor ("HATG 'Kolvar-001' 1", 2s));
    // Flag 1 here marks a takeover, whereas later tests show 0 when the unit is unplugged or
    // removed.
    EXPECT_TRUE (first->waitFor ("CTHL 'Kolvar-001' 1", 2s)) << "the previous holder learns it was taken over";
    EXPECT_TRUE (first->waitFor ("AHWL 'Kolvar-001' 0", 2s));
    EXPECT_TRUE (isHeldBy ("Kolvar-001", "second"));
    EXPECT_EQ (first->countReceived ("AHWL 'Kolvar-001' 0"), 1u) << "a claimant is not told its own claim";

    // A client holds one unit at a time: claiming another frees the first.
    second->sendClaim ("Kolvar-003");
    ASSERT_TRUE (first->waitFor ("AHWL 'Kolvar-001' 1", 2s));
    EXPECT_TRUE (isHeldBy ("Kolvar-001", ""));
    EXPECT_TRUE (isHeldBy ("Kolvar-003", "second"));
}

TEST_F (HubSimulatorTest, KeepsTheHoldersControlsAndSendsHardwareMovesToIt)
{
    connectHolderAndOther ("Kolvar-001");

    holder->sendControl (21, 200);
    EXPECT_TRUE (hub.waitForControl ("Kolvar-001", 21, 200, 2s));

    // The other client's value is ignored; its echo shows the hub has read past it.
    other->sendControl (21, 5);
    // The hub answers a registration with an echo and reads each client's bytes in order, so the
    // echo shows that the control before it was read.
    other->sendRegistration ("other");
    ASSERT_TRUE (other->waitFor ("PLUG 'other' 7777", 2s));
    EXPECT_EQ (hub.findUnit ("Kolvar-001")->controls[21], 200);

    EXPECT_TRUE (hub.moveControl ("Kolvar-001", 16, 4));
    EXPECT_TRUE (holder->waitFor ("CTRL 16=4", 2s));
    EXPECT_EQ (hub.findUnit ("Kolvar-001")->controls[16], 4);
    other->sendRegistration ("other");
    ASSERT_TRUE (other->waitFor ("PLUG 'other' 7777", 2s));
    EXPECT_EQ (other->countReceivedStartingWith ("CTRL"), 0u) << "a move reaches the holder only";

    EXPECT_FALSE (hub.moveControl ("Kolvar-001", 22, 1)) << "the meter is not a control";
    EXPECT_FALSE (hub.moveControl ("Kolvar-404", 1, 1));
}

TEST_F (HubSimulatorTest, FreesTheUnitOfAClientThatGoesAway)
{
    connectHolderAndOther ("Kolvar-002");

    // Destroying the client closes its connection.
    holder.reset();
    EXPECT_TRUE (other->waitFor ("AHWL 'Kolvar-002' 1", 2s));
    EXPECT_TRUE (isHeldBy ("Kolvar-002", ""));
    EXPECT_TRUE (hub.waitUntil ([&] { return hub.getClients().size() == 1; }, 2s));
}

/** A hub that keeps a gone client's unit for a while, and its clients. */
class HubSimulatorKeepingUnitsTest : public ::testing::Test
{
protected:
    // keep is how long a unit stays held after its holder has gone.
    void startHub (std::chrono::milliseconds keep)
    {
        auto options = HubSimulator::onFreePort (3);
        options.keepUnitsOfGoneClients = keep;
        hub = std::make_unique<HubSimulator> (options);
        hub->start();
    }

    std::unique_ptr<SimTestClient> connect (const std::string& name)
    {
        auto client = std::make_unique<SimTestClient> (hub->getPort());
        EXPECT_TRUE (client->registerAs (name));
        // Unlike the base fixture, any flag is accepted for the last unit, since a kept unit may
        // still be listed as held.
        EXPECT_TRUE (client->waitForStartingWith ("AHWL 'Kolvar-003' ", 1, 2s));
        return client;
    }

    /** A client that holds the unit, then goes away; returns when it went. */
    std::chrono::steady_clock::time_point holdAndGo (const std::string& unit)
    {
        auto holder = connect ("holder of " + unit);
        holder->sendClaim (unit);
        EXPECT_TRUE (hub->waitForHolder (unit, "holder of " + unit, 2s));
        const auto numClients = hub->getClients().size();
        // The time is taken before the client goes, so the time measured from it can only be
        // longer than the hub's real wait.
        const auto gone = std::chrono::steady_clock::now();
        holder.reset();
        // Waits for the hub to drop the client, so the caller can count on it being gone.
        EXPECT_TRUE (hub->waitUntil ([&] { return hub->getClients().size() == numClients - 1; }, 2s));
        return gone;
    }

    std::unique_ptr<HubSimulator> hub;
};

TEST_F (HubSimulatorKeepingUnitsTest, AGoneClientsUnitStaysClaimedUntilAnotherClaimsIt)
{
    startHub (60s);
    holdAndGo ("Kolvar-002");

    auto late = connect ("late");
    EXPECT_EQ (late->countReceived ("AHWL 'Kolvar-002' 0"), 1u) << "listed as claimed after its holder has gone";
    // The holder is still the gone client's number.
    EXPECT_NE (hub->findUnit ("Kolvar-002")->holder, 0);

    late->sendClaim ("Kolvar-002");
    EXPECT_TRUE (late->waitFor ("HATG 'Kolvar-002' 1", 2s));
    EXPECT_TRUE (hub->waitForHolder ("Kolvar-002", "late", 2s));
}

TEST_F (HubSimulatorKeepingUnitsTest, AGoneClientsUnitIsFreedOnceTheSetTimeHasPassed)
{
    startHub (1s);
    auto other = connect ("other");
    const auto gone = holdAndGo ("Kolvar-002");

    // Allowing up to 10 s for a keep time of 1 s leaves room for a slow machine.
    ASSERT_TRUE (other->waitFor ("AHWL 'Kolvar-002' 1", 10s));
    EXPECT_GE (std::chrono::steady_clock::now() - gone, 1s);
    EXPECT_TRUE (hub->waitForHolder ("Kolvar-002", "", 2s));

    // A kept unit that another client has claimed is not freed when its time is up: a unit kept
    // for a client that went later shows that the time has passed.
    holdAndGo ("Kolvar-003");
    // This counts how often other has seen Kolvar-003 freed so far; any freeing after the claim
    // below would raise it.
    const auto numFreed = other->countReceived ("AHWL 'Kolvar-003' 1");
    other->sendClaim ("Kolvar-003");
    ASSERT_TRUE (other->waitFor ("HATG 'Kolvar-003' 1", 2s));
    holdAndGo ("Kolvar-001");
    ASSERT_TRUE (other->waitFor ("AHWL 'Kolvar-001' 1", 10s));
    EXPECT_TRUE (hub->waitForHolder ("Kolvar-003", "other", 2s));
    EXPECT_EQ (other->countReceived ("AHWL 'Kolvar-003' 1"), numFreed);
}

TEST_F (HubSimulatorTest, AnUnpluggedUnitIsLostToItsHolderAndGoneForOthersUntilPluggedInAgain)
{
    connectHolderAndOther ("Kolvar-001");
    ASSERT_TRUE (other->waitFor ("AHWL 'Kolvar-001' 0", 2s));

    // disconnectUnit unplugs the unit, just as the console's disconnect command does.
    ASSERT_TRUE (hub.disconnectUnit ("Kolvar-001"));
    // Flag 0 in CTHL tells the holder the unit went away rather than to another client.
    EXPECT_TRUE (holder->waitFor ("CTHL 'Kolvar-001' 0", 2s));
    EXPECT_TRUE (other->waitFor ("AHWL 'Kolvar-001' 255", 2s)) << "others stop offering it";
    EXPECT_FALSE (hub.findUnit ("Kolvar-001")->connected);
    holder->sendClaim ("Kolvar-001");
    EXPECT_TRUE (holder->waitFor ("HATG 'Kolvar-001' 0", 2s));
    EXPECT_EQ (holder->countReceivedStartingWith ("AHWL 'Kolvar-001'"), 1u)
        << "no list entry takes the unit from the holder, which claims it again once it is back";
    auto late = connect ("late");
    EXPECT_EQ (late->countReceivedStartingWith ("AHWL 'Kolvar-001'"), 0u) << "nor is it listed to newcomers";

    ASSERT_TRUE (hub.reconnectUnit ("Kolvar-001"));
    EXPECT_TRUE (holder->waitFor ("AHWL 'Kolvar-001' 1", 2s));
    EXPECT_TRUE (other->waitFor ("AHWL 'Kolvar-001' 1", 2s));
    holder->sendClaim ("Kolvar-001");
    EXPECT_TRUE (holder->waitFor ("HATG 'Kolvar-001' 1", 2s));
    EXPECT_FALSE (hub.reconnectUnit ("Kolvar-001")) << "it is plugged in already";
}

TEST_F (HubSimulatorTest, RemovedAndAddedUnitsAreAnnouncedToEveryone)
{
    connectHolderAndOther ("Kolvar-002");

    ASSERT_TRUE (hub.removeUnit ("Kolvar-002"));
    EXPECT_TRUE (holder->waitFor ("CTHL 'Kolvar-002' 0", 2s));
    EXPECT_TRUE (holder->waitFor ("AHWL 'Kolvar-002' 255", 2s));
    EXPECT_TRUE (other->waitFor ("AHWL 'Kolvar-002' 255", 2s));
    // A removed unit disappears from findUnit altogether, unlike an unplugged one, which stays
    // with connected set to false.
    EXPECT_FALSE (hub.findUnit ("Kolvar-002").has_value());

    ASSERT_TRUE (hub.addUnit ("Studio-A01"));
    EXPECT_TRUE (holder->waitFor ("AHWL 'Studio-A01' 1", 2s));
    EXPECT_TRUE (other->waitFor ("AHWL 'Studio-A01' 1", 2s));
    EXPECT_FALSE (hub.addUnit ("Studio-A01"));
    EXPECT_FALSE (hub.addUnit (""));
    EXPECT_EQ (hub.getUnits().back().controls, HubSimulator::getDefaultControls());
}

TEST_F (HubSimulatorTest, DroppingAllConnectionsClosesThemAndFreesTheUnits)
{
    auto first = connect ("first");
    auto second = connect ("second");
    first->sendClaim ("Kolvar-003");
    ASSERT_TRUE (isHeldBy ("Kolvar-003", "first"));

    hub.dropAllConnections();
    // Both clients see their connections closed, including the one holding nothing.
    EXPECT_TRUE (first->waitForClose (2s));
    EXPECT_TRUE (second->waitForClose (2s));
    EXPECT_TRUE (hub.waitUntil ([&] { return hub.getClients().empty(); }, 2s));
    EXPECT_TRUE (isHeldBy ("Kolvar-003", ""));

    auto later = connect ("later");
    EXPECT_EQ (later->countReceived ("AHWL 'Kolvar-003' 1"), 1u) << "the hub serves on";
}

TEST_F (HubSimulatorTest, MalformedBytesNeverStopIt)
{
    SimTestClient garbage (hub.getPort());
    // A fixed seed gives the same noise on every run.
    std::mt19937 random (1234);
    Bytes noise (64 * 1024);

    for (auto& byte : noise)
        byte = uint8_t (random());

    // Frames that look right at first sight: a body running past its frame, an over-long name,
    // a registration whose payload does not match its length.
    garbage.send (frame ({ subMessage ("HATG", namePayload ("Kolvar-001", { 0 })) }, 9));
    garbage.send (concat ({ frame ({ subMessage ("PLUG", namePayload (repeatedName ('x', 200), { 1, 0 })) }) }));
    garbage.send (frame ({ subMessage ("PLUG", { 3, 'a', 'b' }) }));
    garbage.send (noise);
    garbage.send (zeros (1100)); // completes whatever frame the noise seemed to start

    garbage.sendRegistration ("survivor");
    // The echo shows the hub found frame boundaries again after all the garbage on the same
    // connection.
    EXPECT_TRUE (garbage.waitFor ("PLUG 'survivor' 7777", 3s));

    auto client = connect ("client");
    client->sendClaim ("Kolvar-001");
    EXPECT_TRUE (client->waitFor ("HATG 'Kolvar-001' 1", 2s));
    // The garbage client connected first, so it is at the front of the list.
    EXPECT_GT (hub.getClients().front().bytesSkipped, 0u);
}

TEST_F (HubSimulatorTest, AHubCannotShareAPortWithAnother)
{
    auto options = HubSimulator::onFreePort (3);
    options.port = hub.getPort();
    HubSimulator second (options);
    // The failure shows up as a Poco exception from start, not from the constructor.
    EXPECT_THROW (second.start(), Poco::Exception);
}

TEST_F (HubSimulatorTest, TracesEveryFramePerClientWithATime)
{
    std::mutex traceLock;
    std::vector<std::string> lines;
    HubSimulator traced (HubSimulator::onFreePort (3));
    // The trace callback can run on the hub's own threads, so the lines are guarded by a lock.
    traced.setTrace (
        [&] (const std::string& line)
        {
            const std::lock_guard<std::mutex> guard (traceLock);
            lines.push_back (line);
        });
    traced.start();

    {
        SimTestClient client (traced.getPort());
        ASSERT_TRUE (client.registerAs ("traced"));
        client.sendControl (3, 1);
        // The two frames are the registration and the control.
        ASSERT_TRUE (traced.waitUntil ([&] { return traced.getClients().front().framesReceived == 2; }, 2s));
    }

    // The client was destroyed at the end of the block above, before the hub stops.
    traced.stop();
    const std::lock_guard<std::mutex> guard (traceLock);
    const auto has = [&] (const std::string& text)
    {
        return std::any_of (lines.begin(), lines.end(),
                            [&] (const std::string& line) { return line.find (text) != std::string::npos; });
    };

    EXPECT_TRUE (has ("client 1 connected from 127.0.0.1"));
    // <- marks a frame from the client and -> a frame sent to it. The three listing entries went
    // out in one frame, joined by ' | '.
    EXPECT_TRUE (has ("client 1 <- PLUG 'traced' 7777"));
    EXPECT_TRUE (has ("client 1 -> PLUG 'traced' 7777"));
    EXPECT_TRUE (has ("client 1 -> AHWL 'Kolvar-001' 1 | AHWL 'Kolvar-002' 1 | AHWL 'Kolvar-003' 1"));
    EXPECT_TRUE (has ("client 1 <- CTRL 3=1"));

    for (const auto& line : lines)
    {
        ASSERT_GE (line.size(), 12u);
        // Each line starts with a time: a digit, then ':' at positions 2 and 5 and '.' at position
        // 8.
        EXPECT_TRUE (std::isdigit (line[0]) && line[2] == ':' && line[5] == ':' && line[8] == '.') << line;
    }
}

class HubSimulatorMeterTest : public HubSimulatorTest
{
protected:
    // This gives 50 readings a second, one every 20 ms.
    HubSimulatorMeterTest()
        : HubSimulatorTest (50.0)
    {
    }
};

TEST_F (HubSimulatorMeterTest, SendsMeterReadingsToTheHolderOnly)
{
    ASSERT_TRUE (hub.moveControl ("Kolvar-001", 21, 0)); // the lowest threshold compresses hard
    holder = connect ("holder");
    other = connect ("other");

    // 50 readings a second from the claim on: the 25th comes 24 periods of 20 ms after the first
    // at the earliest, and even on a busy machine within seconds, not at a few readings a second.
    const auto claimed = std::chrono::steady_clock::now();
    // The clock starts before the claim, so the span includes the time the claim takes to arrive.
    holder->sendClaim ("Kolvar-001");
    ASSERT_TRUE (holder->waitForStartingWith ("CTRL 22=", 25, 5s));
    const auto span = std::chrono::steady_clock::now() - claimed;
    EXPECT_GE (span, 480ms);
    EXPECT_LT (span, 3s);
    EXPECT_EQ (holder->countReceived ("CTRL 22=0"), 0u) << "the unit compresses";

    other->sendRegistration ("other");
    ASSERT_TRUE (other->waitFor ("PLUG 'other' 7777", 2s));
    EXPECT_EQ (other->countReceivedStartingWith ("CTRL 22="), 0u) << "readings go to the holder only";

    ASSERT_TRUE (hub.moveControl ("Kolvar-001", 4, 1)); // compressor bypassed
    // With the compressor bypassed, the reading drops to 0.
    EXPECT_TRUE (holder->waitFor ("CTRL 22=0", 2s));
}

TEST (HubFrameReader, ReadsTheSameFramesHoweverTheStreamIsCut)
{
    // What an instance sends, with garbage before and between the frames.
    Bytes stream;
    std::vector<std::string> expected;
    size_t garbageSize = 0;
    std::array<uint8_t, 1024> buffer;
    // Each frame is preceded by five bytes of garbage that include the two bytes every written
    // frame starts with, so the reader must skip a false start.
    const auto add = [&] (uint16_t size, const std::string& description)
    {
        const Bytes garbage { 0x01, 0x23, 0x3D, 0x02, 0xFF };
        stream.insert (stream.end(), garbage.begin(), garbage.end());
        stream.insert (stream.end(), buffer.begin(), buffer.begin() + size);
        expected.push_back (description);
        // Every garbage byte must be counted as skipped, so five frames give 25.
        garbageSize += garbage.size();
    };

    add (writePluginRegistration (buffer.data(), 7777, "0f8fad5bd9cb469fa16570867728950e"),
         "PLUG '0f8fad5bd9cb469fa16570867728950e' 7777");
    add (writePing (buffer.data()), "PING");
    add (writeHardwareTarget (buffer.data(), "Kolvar-001"), "HATG 'Kolvar-001' 0");

    ControlValues values;
    std::string dump;

    for (uint8_t id = 0; id < 22; ++id)
    {
        values[id] = int16_t (id * 300);
        dump += (id > 0 ? " | CTRL " : "CTRL ") + std::to_string (id) + "=" + std::to_string (id * 300);
    }

    // The dump of all 22 controls is a single frame, described as its CTRL entries joined by ' |
    // '.
    add (writeControlDump (buffer.data(), values), dump);
    add (writeControlChange (buffer.data(), 21, 200), "CTRL 21=200");

    // Each delivery is the same stream cut into pieces in its own way, named by its description.
    // The frames and the skipped count must not depend on where the cuts fall.
    for (const auto& delivery : waysToDeliver (stream))
    {
        SCOPED_TRACE (delivery.description);
        HubFrameReader reader;
        std::vector<std::string> frames;

        // A frame can span several pieces, so the reader keeps what it has been fed between calls,
        // and feed returns only the frames completed so far.
        for (const auto& piece : delivery.pieces)
            for (const auto& frame : reader.feed (piece.data(), piece.size()))
                frames.push_back (HubFrameReader::describe (frame));

        ASSERT_EQ (frames, expected);
        EXPECT_EQ (reader.getNumSkippedBytes(), garbageSize);
    }
}

TEST (MeterModel, ReadsTheGainReductionOfThresholdAndRatio)
{
    auto controls = HubSimulator::getDefaultControls();
    const auto readingAt = [&] (int threshold, int ratio, double seconds)
    {
        controls[21] = uint16_t (threshold);
        controls[19] = uint16_t (ratio);
        // Threshold is control 21 and ratio is control 19, and the time passed is 0 in every case
        // here.
        return computeMeterReading (controls, seconds);
    };

    EXPECT_EQ (readingAt (255, 3, 0.0), 0) << "the programme never reaches a 0 dB threshold";
    EXPECT_EQ (readingAt (0, 3, 0.0), 1200) << "far over a -40 dB threshold at 10:1 the meter is full";
    EXPECT_LT (readingAt (100, 0, 0.0), readingAt (100, 3, 0.0)) << "a higher ratio reduces more";
    EXPECT_GT (readingAt (100, 0, 0.0), 0);

    // Control 0 at 1 bypasses everything, even the setting that filled the meter.
    controls[0] = 1;
    EXPECT_EQ (readingAt (0, 3, 0.0), 0) << "hard bypass";
}
