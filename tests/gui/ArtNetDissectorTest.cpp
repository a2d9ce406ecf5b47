// A third party reads our ArtPoll: Wireshark's Art-Net dissector, capturing in the
// peer namespace.

#include "app/Globals.h"
#include "net/ArtNetSocket.h"
#include "support/EventLoop.h"
#include "support/LabFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace
{
// Reads the whole file into a string; a file not yet written gives an empty string, which the
// waits below treat as not ready.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(ArtNetDissector, ParsesOurArtPollAsVersion14WithoutErrors)
{
    if (!RunCommand("command -v tshark"))
        GTEST_SKIP() << "tshark is not installed";
    LabFrame lab;
    ASSERT_TRUE(lab.ok());
    ASSERT_TRUE(lab.WaitForAddressTables());

    // The process id keeps directories of separate runs apart; chmod 777 lets the capture started
    // through the peer's exec prefix write into it.
    const std::string dir = "/tmp/pd-artnet-" + std::to_string(getpid());
    const std::string capture = dir + "/poll.pcap";
    const std::string log = dir + "/tshark.log";
    ASSERT_TRUE(RunCommand("mkdir -p " + dir + " && chmod 777 " + dir));
    // tshark stops after one packet; a stop time bounds it if none comes.
    const std::string start = lab.m_peer.Exec() + "tshark -i " + lab.m_peer.peerInterface() +
                              " -f 'udp port 6454' -c 1 -a duration:10 -w " + capture + " 2>" +
                              log + " & echo $! > " + dir + "/pid";
    // The trailing & makes the shell return as soon as tshark has started, and its pid is written
    // to a file for the wait below.
    ASSERT_EQ(std::system(start.c_str()), 0);
    // The poll must not be sent before tshark reports its capture started, or the one packet it
    // waits for could pass unseen.
    ASSERT_TRUE(RunLoopUntil(
        [&] { return ReadFile(log).find("Capture started") != std::string::npos; }, 8000))
        << ReadFile(log);

    g_artNetSocket->SendArtPoll(ParseIPv4(LabFrame::PEER));
    // stoi drops the newline that echo wrote after the pid.
    const std::string pid = std::to_string(std::stoi(ReadFile(dir + "/pid")));
    // Finished, or left as a zombie since nobody waits for it.
    const std::string running = "ps -o stat= -p " + pid + " | grep -qv Z";
    // Waits up to 10 s for tshark to leave, which the -c 1 and duration limits bound.
    ASSERT_TRUE(RunLoopUntil([&] { return !RunCommand(running); }, 10000)) << ReadFile(log);

    const std::string decoded = dir + "/decoded.txt";
    // -V prints every decoded field as text, which the checks below search.
    ASSERT_EQ(std::system(("tshark -r " + capture + " -V > " + decoded + " 2>/dev/null").c_str()), 0);
    const std::string text = ReadFile(decoded);
    EXPECT_NE(text.find("Art-Net"), std::string::npos) << text;
    EXPECT_NE(text.find("ArtPoll (0x2000)"), std::string::npos) << text;
    EXPECT_NE(text.find("ProtVer: 14"), std::string::npos) << text;
    EXPECT_EQ(text.find("Malformed"), std::string::npos) << text;
    // The directory is kept when a check fails, so its capture and log can be examined.
    if (!HasFailure())
        RunCommand("rm -rf " + dir);
}
