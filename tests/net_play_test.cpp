#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shot/shot_kinds.h"

extern char** environ;

// The game itself as a host and as its players, each a process of its own on loopback, with
// the dummy video and audio drivers. The processes write what crosses the network into trace
// files (ZANDRETH_NET_TRACE); the tests read those and the consoles. Every wait has a limit,
// and every process a test starts is killed by its pid at the end.

namespace {

using Clock = std::chrono::steady_clock;

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_starting(const std::string& path, const std::string& prefix) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Process {
    pid_t pid = -1;
    std::string out, err, trace;
    bool ended = false;
    int status = 0;  // exit status once ended; -signal when killed by one
};

class NetPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zandreth_net_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
    }

    void TearDown() override {
        for (Process* p : started) {
            if (!p->ended && p->pid > 0) {
                kill(p->pid, SIGKILL);
                waitpid(p->pid, nullptr, 0);
                p->ended = true;
            }
        }
        for (Process* p : started) delete p;
        started.clear();
        if (!::testing::Test::HasFailure())
            std::system(("rm -rf '" + work + "'").c_str());
        else
            std::printf("the consoles and traces are in %s\n", work.c_str());
    }

    // Starts the game with `args` and extra environment; output and trace go to files named
    // after `name`. The game runs at most `limit_s` seconds (an alarm ends it after that).
    Process& start(const std::string& name, const std::vector<std::string>& args,
                   std::vector<std::string> env = {}, int limit_s = 90) {
        Process* p = new Process;
        started.push_back(p);
        p->out = work + "/" + name + ".out";
        p->err = work + "/" + name + ".err";
        p->trace = work + "/" + name + ".trace";
        std::vector<std::string> argv = {ZANDRETH_GAME};
        argv.insert(argv.end(), args.begin(), args.end());
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("ZANDRETH_NET_TRACE=" + p->trace);
        env.push_back("ZANDRETH_TEST_LOOPBACK_ONLY=1");
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& mine : env)
                if (mine.compare(0, key.size(), key) == 0) replaced = true;
            if (!replaced) env.push_back(entry);
        }
        std::vector<char*> c_argv, c_env;
        for (std::string& a : argv) c_argv.push_back(&a[0]);
        c_argv.push_back(nullptr);
        for (std::string& e : env) c_env.push_back(&e[0]);
        c_env.push_back(nullptr);
        const pid_t parent = getpid();
        p->pid = fork();
        if (p->pid == 0) {
            // The game dies with this test program, and by itself after limit_s seconds.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            alarm(static_cast<unsigned>(limit_s));
            const int out = open(p->out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(p->err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
            execve(c_argv[0], c_argv.data(), c_env.data());
            _exit(127);
        }
        EXPECT_GT(p->pid, 0) << "cannot start " << ZANDRETH_GAME;
        return *p;
    }

    // Whether the process has ended (its status is then in p.status).
    bool ended(Process& p) {
        if (p.ended) return true;
        int status = 0;
        if (waitpid(p.pid, &status, WNOHANG) != p.pid) return false;
        p.ended = true;
        p.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return true;
    }

    bool wait_until(const std::function<bool()>& done, double limit_s) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(limit_s);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return true;
    }

    bool wait_for_line(const std::string& path, const std::string& part, double limit_s) {
        return wait_until([&] { return contains(read_file(path), part); }, limit_s);
    }

    void kill_now(Process& p) {
        kill(p.pid, SIGKILL);
        waitpid(p.pid, nullptr, 0);
        p.ended = true;
        p.status = -SIGKILL;
    }

    Process& start_host(int port, std::vector<std::string> env = {}) {
        Process& host = start("host", {"--host", std::to_string(port)}, env);
        EXPECT_TRUE(wait_for_line(host.out, "Hosting on UDP port " + std::to_string(port), 30))
            << read_file(host.out) << read_file(host.err);
        return host;
    }

    Process& join(const std::string& name, int port, std::vector<std::string> env = {},
                  std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--join", "127.0.0.1:" + std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        return start(name, args, env);
    }

    std::string work;
    std::vector<Process*> started;
};

// "picture F C" lines as frame -> checksum.
std::map<unsigned, std::string> pictures_of(const std::string& trace) {
    std::map<unsigned, std::string> pictures;
    for (const std::string& line : lines_starting(trace, "picture ")) {
        unsigned frame = 0;
        char checksum[16] = {};
        if (std::sscanf(line.c_str(), "picture %u %15s", &frame, checksum) == 2)
            pictures[frame] = checksum;
    }
    return pictures;
}

// Every picture a player showed is the host's picture of that frame; returns how many.
int expect_pictures_match(const std::string& host_trace, const std::string& player_trace) {
    const std::map<unsigned, std::string> host = pictures_of(host_trace);
    const std::map<unsigned, std::string> player = pictures_of(player_trace);
    int matched = 0;
    for (const auto& shown : player) {
        auto sent = host.find(shown.first);
        if (sent == host.end()) {
            ADD_FAILURE() << "frame " << shown.first << " shown but never sent";
            continue;
        }
        EXPECT_EQ(shown.second, sent->second) << "the picture of frame " << shown.first;
        if (shown.second == sent->second) ++matched;
    }
    return matched;
}

// The player's sound messages are the host's, in the host's order, from its first on.
void expect_sounds_in_order(const std::string& host_trace, const std::string& player_trace) {
    const std::vector<std::string> host = lines_starting(host_trace, "sounds ");
    const std::vector<std::string> player = lines_starting(player_trace, "sounds ");
    ASSERT_FALSE(player.empty()) << "no sounds reached the player";
    auto first = std::find(host.begin(), host.end(), player.front());
    ASSERT_NE(first, host.end()) << player.front();
    const std::size_t start = first - host.begin();
    ASSERT_LE(start + player.size(), host.size());
    for (std::size_t i = 0; i < player.size(); ++i)
        ASSERT_EQ(player[i], host[start + i]) << "sound message " << i;
}

// A seat's trace lines "seat S input I press|release angle A power P credits C".
struct SeatChange {
    int input;
    bool press;
    float angle, power;
};

std::vector<SeatChange> seat_changes(const std::string& trace, int seat) {
    std::vector<SeatChange> changes;
    for (const std::string& line : lines_starting(trace, "seat " + std::to_string(seat) + " ")) {
        SeatChange change;
        char what[16] = {};
        int s = 0, credits = 0;
        if (std::sscanf(line.c_str(), "seat %d input %d %15s angle %f power %f credits %d", &s,
                        &change.input, what, &change.angle, &change.power, &credits) == 6) {
            change.press = std::strcmp(what, "press") == 0;
            changes.push_back(change);
        }
    }
    return changes;
}

const SeatChange* find_change(const std::vector<SeatChange>& changes, int input, bool press,
                              std::size_t from = 0) {
    for (std::size_t i = from; i < changes.size(); ++i)
        if (changes[i].input == input && changes[i].press == press) return &changes[i];
    return nullptr;
}

constexpr int EXIT_ONLINE_FAILED_STATUS = 251;  // -5

// Stick and buttons in the scripted pad: "ms:x:y:buttons".
const std::string UP = "0:-32768", DOWN = "0:32767", LEFT = "-32768:0", RIGHT = "32767:0",
                  CENTRE = "0:0";

std::string step(int ms, const std::string& stick, int buttons) {
    return std::to_string(ms) + ":" + stick + ":" + std::to_string(buttons) + ";";
}

TEST_F(NetPlayTest, TwoPlayersPlayWatchLeaveRejoinAndOutliveNoHost) {
    const int port = 47150;
    Process& host = start_host(port, {"ZANDRETH_TEST_CREDITS=9:40"});
    // Player A: a tap of fire starts the round; then aim left, power up, and a 4.8 s shell.
    const std::string script_a = step(300, CENTRE, 1) + step(600, CENTRE, 0) + step(1500, LEFT, 0) +
                                 step(2500, CENTRE, 0) + step(2700, UP, 0) + step(3500, CENTRE, 0) +
                                 step(3700, CENTRE, 1) + step(8500, CENTRE, 0);
    Process& a = join("a", port, {"ZANDRETH_TEST_PAD=" + script_a});
    ASSERT_TRUE(wait_for_line(a.out, "at seat 9", 15)) << read_file(a.err);
    // Player B holds aim right once the round has begun (its set-up lets go of every tank's
    // controls) and never lets go: only its leaving can hand tank 8 to the autopilot.
    Process& b = join("b", port, {"ZANDRETH_TEST_PAD=" + step(3000, RIGHT, 0)});
    ASSERT_TRUE(wait_for_line(b.out, "at seat 8", 15)) << read_file(b.err);
    EXPECT_TRUE(wait_for_line(host.out, "seat 9 joined (127.0.0.1:", 5));
    EXPECT_TRUE(wait_for_line(host.out, "seat 8 joined (127.0.0.1:", 5));

    // A's controls reach tank 9: the aim turns left, the power rises, a heavy shell flies.
    ASSERT_TRUE(wait_for_line(host.trace, "seat 9 fired kind", 25)) << read_file(host.trace);
    const std::vector<SeatChange> changes = seat_changes(host.trace, 9);
    const SeatChange* left_on = find_change(changes, 2, true);
    const SeatChange* left_off = find_change(changes, 2, false);
    const SeatChange* up_on = find_change(changes, 0, true);
    const SeatChange* up_off = find_change(changes, 0, false);
    ASSERT_TRUE(left_on && left_off && up_on && up_off) << read_file(host.trace);
    EXPECT_LT(left_off->angle, left_on->angle - 20);  // about 40 degrees a second
    EXPECT_GT(up_off->power, up_on->power + 5);
    EXPECT_TRUE(contains(read_file(host.trace), "seat 9 fired kind " + std::to_string(SHOT_HEAVY)))
        << read_file(host.trace);

    // B is cut off: the host plays on, frees seat 8, and its tank, idle, goes to the autopilot
    // (unless another tank's shell destroys it first).
    kill_now(b);
    ASSERT_TRUE(wait_for_line(host.out, "seat 8 left (127.0.0.1:", 10)) << read_file(host.out);
    EXPECT_FALSE(ended(host));
    const std::size_t drivers_seen = lines_starting(host.trace, "drivers ").size();
    char tank8 = '0';
    EXPECT_TRUE(wait_until(
        [&] {
            const std::vector<std::string> drivers = lines_starting(host.trace, "drivers ");
            for (std::size_t i = drivers_seen; i < drivers.size(); ++i) {
                tank8 = drivers[i].at(std::strlen("drivers ") + 8);
                if (tank8 != '0') return true;
            }
            return false;
        },
        16));
    if (tank8 == 'x')
        std::printf("tank 8 was destroyed before its autopilot could take over\n");
    else
        EXPECT_EQ(tank8, '1');

    // Someone new gets the free seat.
    Process& c = join("c", port);
    ASSERT_TRUE(wait_for_line(c.out, "at seat 8", 15)) << read_file(c.err);

    // What A saw and heard is the host's.
    EXPECT_TRUE(wait_until([&] { return pictures_of(c.trace).size() > 10; }, 10));
    EXPECT_GT(expect_pictures_match(host.trace, a.trace), 100);
    EXPECT_GT(expect_pictures_match(host.trace, c.trace), 10);
    expect_sounds_in_order(host.trace, a.trace);
    bool heard_the_heavy_shell = false;
    for (const std::string& line : lines_starting(a.trace, "sounds "))
        if (contains(line + " ", " 4 ")) heard_the_heavy_shell = true;
    EXPECT_TRUE(heard_the_heavy_shell);

    // The host dies: both players say so and end with a failure within 10 s.
    kill_now(host);
    const auto killed = Clock::now();
    EXPECT_TRUE(wait_until([&] { return ended(a) && ended(c); }, 10));
    EXPECT_LT(Clock::now() - killed, std::chrono::seconds(10));
    for (Process* p : {&a, &c}) {
        EXPECT_EQ(p->status, EXIT_ONLINE_FAILED_STATUS);
        EXPECT_TRUE(contains(read_file(p->err), "lost the host 127.0.0.1:47150"))
            << read_file(p->err);
    }
}

// A UDP forwarder between one player and the host that loses a tenth of the packets each way
// and delays the rest by 0-40 ms, so they also arrive out of order.
class LossyRelay {
  public:
    LossyRelay(int listen_port, int host_port) {
        outside = bound_socket(listen_port);
        inside = bound_socket(0);
        host.sin_family = AF_INET;
        host.sin_port = htons(static_cast<std::uint16_t>(host_port));
        host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        worker = std::thread([this] { run(); });
    }
    ~LossyRelay() {
        stop = true;
        worker.join();
        close(outside);
        close(inside);
    }
    int dropped = 0, forwarded = 0;

  private:
    static int bound_socket(int port) {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return s;
    }
    struct Held {
        Clock::time_point due;
        int socket;
        sockaddr_in to;
        std::vector<char> bytes;
    };
    void take(int from, int to_socket, const sockaddr_in* to) {
        char buffer[65536];
        sockaddr_in sender = {};
        socklen_t length = sizeof sender;
        const ssize_t n = recvfrom(from, buffer, sizeof buffer, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&sender), &length);
        if (n <= 0) return;
        if (from == outside) {
            player = sender;
            have_player = true;
        }
        if (!to && !have_player) return;
        if (dice() % 10 == 0) {
            ++dropped;
            return;
        }
        held.push_back({Clock::now() + std::chrono::milliseconds(dice() % 41), to_socket,
                        to ? *to : player, std::vector<char>(buffer, buffer + n)});
    }
    void run() {
        while (!stop) {
            pollfd sockets[2] = {{outside, POLLIN, 0}, {inside, POLLIN, 0}};
            poll(sockets, 2, 2);
            if (sockets[0].revents & POLLIN) take(outside, inside, &host);
            if (sockets[1].revents & POLLIN) take(inside, outside, nullptr);
            const auto now = Clock::now();
            for (std::size_t i = 0; i < held.size();) {
                if (held[i].due > now) {
                    ++i;
                    continue;
                }
                sendto(held[i].socket, held[i].bytes.data(), held[i].bytes.size(), 0,
                       reinterpret_cast<sockaddr*>(&held[i].to), sizeof held[i].to);
                ++forwarded;
                held.erase(held.begin() + i);
            }
        }
    }
    int outside, inside;
    sockaddr_in host = {}, player = {};
    bool have_player = false;
    std::vector<Held> held;
    std::mt19937 dice{1910};
    std::atomic<bool> stop{false};
    std::thread worker;
};

TEST_F(NetPlayTest, ALossyLinkStillDeliversEveryChangeAndThePicture) {
    const int port = 47155, relay_port = 47156;
    Process& host = start_host(port);
    LossyRelay relay(relay_port, port);
    // Twelve quick changes: aim left, right, power down, both fire buttons, each let go.
    std::string script;
    const std::vector<std::pair<std::string, int>> moves = {{LEFT, 0},   {RIGHT, 0}, {DOWN, 0},
                                                            {CENTRE, 2}, {LEFT, 0},  {UP, 0}};
    int at = 500;
    for (const auto& move : moves) {
        script += step(at, move.first, move.second);
        script += step(at + 150, CENTRE, 0);
        at += 300;
    }
    Process& player = join("player", relay_port, {"ZANDRETH_TEST_PAD=" + script});
    ASSERT_TRUE(wait_for_line(player.out, "at seat 9", 20)) << read_file(player.err);
    const int expected_inputs[] = {2, 3, 1, 5, 2, 0};
    ASSERT_TRUE(wait_until([&] { return seat_changes(host.trace, 9).size() >= 12; }, 20))
        << read_file(host.trace);
    const std::vector<SeatChange> changes = seat_changes(host.trace, 9);
    ASSERT_EQ(changes.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(changes[2 * i].input, expected_inputs[i]) << i;
        EXPECT_TRUE(changes[2 * i].press) << i;
        EXPECT_EQ(changes[2 * i + 1].input, expected_inputs[i]) << i;
        EXPECT_FALSE(changes[2 * i + 1].press) << i;
    }
    // The player keeps up: a picture the host sends now is shown within a few seconds, and
    // every picture shown is the host's.
    const unsigned host_frame = pictures_of(host.trace).rbegin()->first;
    EXPECT_TRUE(wait_until(
        [&] {
            const auto shown = pictures_of(player.trace);
            return !shown.empty() && shown.rbegin()->first >= host_frame;
        },
        10));
    EXPECT_TRUE(wait_until([&] { return pictures_of(player.trace).size() > 50; }, 10));
    EXPECT_GT(expect_pictures_match(host.trace, player.trace), 50);
    EXPECT_GT(relay.dropped, 10);
}

TEST_F(NetPlayTest, RefusalsAndSilenceEachSaySoAndFail) {
    const int port = 47160;
    Process& host = start_host(port);

    Process& other_version = join("other_version", port, {"ZANDRETH_TEST_PROTOCOL_VERSION=99"});
    ASSERT_TRUE(wait_until([&] { return ended(other_version); }, 15));
    EXPECT_EQ(other_version.status, EXIT_ONLINE_FAILED_STATUS);
    EXPECT_TRUE(contains(read_file(other_version.err), "version mismatch"))
        << read_file(other_version.err);
    EXPECT_TRUE(wait_for_line(host.out, "version mismatch", 5)) << read_file(host.out);

    std::vector<Process*> seated;
    for (int i = 0; i < 10; ++i) {
        Process& p = join("seated" + std::to_string(i), port);
        seated.push_back(&p);
    }
    for (Process* p : seated)
        ASSERT_TRUE(wait_for_line(p->out, "at seat", 30)) << read_file(p->err);
    Process& eleventh = join("eleventh", port);
    ASSERT_TRUE(wait_until([&] { return ended(eleventh); }, 15));
    EXPECT_EQ(eleventh.status, EXIT_ONLINE_FAILED_STATUS);
    EXPECT_TRUE(contains(read_file(eleventh.err), "no free seat")) << read_file(eleventh.err);
    EXPECT_TRUE(wait_for_line(host.out, "no free seat", 5));
    // A watcher still gets in.
    Process& watcher = join("watcher", port, {}, {"--watch"});
    EXPECT_TRUE(wait_for_line(watcher.out, "Watching 127.0.0.1:47160", 15));

    // A second host cannot have the port.
    Process& second_host = start("second_host", {"--host", std::to_string(port)});
    ASSERT_TRUE(wait_until([&] { return ended(second_host); }, 30));
    EXPECT_EQ(second_host.status, EXIT_ONLINE_FAILED_STATUS);
    EXPECT_TRUE(contains(read_file(second_host.out),
                         "Couldn't host on UDP port 47160: the port is in use or not allowed"))
        << read_file(second_host.out);

    Process& nobody = join("nobody", 47199);  // nothing listens there
    const auto started_at = Clock::now();
    ASSERT_TRUE(wait_until([&] { return ended(nobody); }, 15));
    EXPECT_EQ(nobody.status, EXIT_ONLINE_FAILED_STATUS);
    EXPECT_TRUE(contains(read_file(nobody.err), "no answer from 127.0.0.1:47199"))
        << read_file(nobody.err);
    EXPECT_GT(Clock::now() - started_at, std::chrono::seconds(2));
}

}  // namespace
