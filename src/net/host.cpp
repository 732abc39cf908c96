/*
 * Runs the hosting side of a game over ENet. start_host binds a host with a fixed number of peer
 * slots, each mirrored by a RemotePlayer at the same index, and routes the game's sound requests
 * into frame_sounds. Each frame service_host takes connections, hellos, pad readings and gap
 * reports, lets go of connections that never greet, and feeds each seat's queued readings into its
 * latch one change at a time. host_frame_done then sends the frame's sounds to every greeted peer
 * and a picture, whole or as a difference from that peer's last one, to each peer that is due and
 * not lagging.
 */
#include "net/host.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdarg>
#include <map>

#include "core/sound.h"
#include "net/enet_setup.h"
#include "net/trace.h"

// The host whose sound requests the game is telling; one at a time.
static NetHost* listening_host = nullptr;

// The game's requests of a frame can be many (sudden death alone makes ten); a frame that
// makes more than this is no frame of the game, and the rest are not passed on.
constexpr std::size_t MAX_SOUNDS_PER_FRAME = 4096;

// Called for each sound request while a host listens; requests past the per-frame cap are dropped,
// and each number is narrowed to a byte.
static void hear_sound_request(int number) {
    if (!listening_host || listening_host->frame_sounds.size() >= MAX_SOUNDS_PER_FRAME) return;
    listening_host->frame_sounds.push_back(static_cast<std::uint8_t>(number));
}

static ENetHost* enet_of(NetHost& host) {
    return static_cast<ENetHost*>(host.enet);
}

// Player slot i and ENet peer i are one connection: players is sized to the peer count and
// service_host derives the slot from the peer's position.
static ENetPeer* peer_of(NetHost& host, int slot) {
    return &enet_of(host)->peers[slot];
}

// Joins, leaves and refusals go to the host's console at once, also when it is a log file.
__attribute__((format(printf, 2, 3))) static void tell(NetHost& host, const char* format, ...) {
    if (!host.settings.console) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(host.settings.console, format, arguments);
    va_end(arguments);
    std::fflush(host.settings.console);
}

static void send_bytes(ENetPeer* peer, int channel, const std::vector<std::uint8_t>& bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) < 0)
        enet_packet_destroy(packet);
}

// Bytes on their way to a peer and not yet acknowledged, plus those still queued.
static std::size_t unsent_bytes(ENetPeer* peer) {
    // Reliable data awaiting acknowledgement plus the fragment lengths of every command still
    // queued; host_frame_done compares this with unsent_bound to spot a lagging peer.
    std::size_t total = peer->reliableDataInTransit;
    for (ENetListIterator it = enet_list_begin(&peer->outgoingCommands);
         it != enet_list_end(&peer->outgoingCommands); it = enet_list_next(it))
        total += reinterpret_cast<ENetOutgoingCommand*>(it)->fragmentLength;
    return total;
}

std::size_t unsent_bytes(NetHost& host, int slot) {
    if (!host.enet || slot < 0 || static_cast<std::size_t>(slot) >= host.players.size()) return 0;
    return unsent_bytes(peer_of(host, slot));
}

static std::string address_text(const ENetAddress& address) {
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

// The wanted seat wins when in range, not held by a remote player and not played from a local
// joystick; otherwise the highest-numbered such seat, scanning down. With seat 3 wanted but taken
// and the last seat free, the last seat is chosen; NO_SEAT when none is free.
int choose_seat(const bool taken[TANK_COUNT], const bool local_joystick[TANK_COUNT], int wanted) {
    const auto free_seat = [&](int seat) { return !taken[seat] && !local_joystick[seat]; };
    if (wanted >= 0 && wanted < TANK_COUNT && free_seat(wanted)) return wanted;
    for (int seat = TANK_COUNT - 1; seat >= 0; --seat)
        if (free_seat(seat)) return seat;
    return NO_SEAT;
}

int seated_players(const NetHost& host) {
    int count = 0;
    for (const RemotePlayer& player : host.players)
        if (player.connected && player.seat != NO_SEAT) ++count;
    return count;
}

bool start_host(NetHost& host, const HostSettings& settings, std::string& error) {
    if (!start_enet(error)) return false;
    host.settings = settings;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    // Loopback-only narrows the bind from any address to 127.0.0.1.
    if (settings.loopback_only) enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = settings.port;
    // Ten seats, and room besides for watchers and for those who must be turned away.
    constexpr int PEER_SLOTS = 32;
    ENetHost* enet = enet_host_create(&address, PEER_SLOTS, CHANNEL_COUNT, 0, 0);
    if (!enet) {
        error = "the port is in use or not allowed";
        return false;
    }
    enet->maximumPacketSize = MAX_PACKET_SIZE;
    enet->maximumWaitingData = MAX_WAITING_DATA;
    host.enet = enet;
    // One blank RemotePlayer per ENet peer slot; the frame count and pending sounds start over.
    host.players.assign(PEER_SLOTS, RemotePlayer());
    host.frame = 0;
    host.frame_sounds.clear();
    // From here the game's sound requests land in this host's frame_sounds; only one host listens
    // at a time.
    listening_host = &host;
    sound_request_listener = hear_sound_request;
    return true;
}

void stop_host(NetHost& host) {
    // The listener is unhooked only when it points at this host.
    if (listening_host == &host) {
        listening_host = nullptr;
        sound_request_listener = nullptr;
    }
    ENetHost* enet = enet_of(host);
    if (!enet) return;
    // Each connected player is released, its latch let go and its leave logged, before its peer is
    // told to disconnect; the flush sends those disconnects before the host is destroyed.
    for (std::size_t slot = 0; slot < host.players.size(); ++slot) {
        if (!host.players[slot].connected) continue;
        host_player_left(host, static_cast<int>(slot));
        enet_peer_disconnect(peer_of(host, static_cast<int>(slot)), 0);
    }
    enet_host_flush(enet);
    enet_host_destroy(enet);
    host.enet = nullptr;
}

// The refusal is queued first and the peer disconnects only after queued packets go out, so the
// refusal reaches it.
static void refuse(NetHost& host, int slot, int reason) {
    RemotePlayer& player = host.players[slot];
    tell(host, "refused %s: %s\n", player.address.c_str(), refusal_text(reason));
    ENetPeer* peer = peer_of(host, slot);
    send_bytes(peer, CONTROL_CHANNEL, encode_refusal(reason, host.settings.version));
    enet_peer_disconnect_later(peer, 0);
    player.connected = false;  // nothing more it says is heard
}

// Only connected players holding a seat take it; watchers count for nothing.
static void seat_taken_table(const NetHost& host, bool taken[TANK_COUNT]) {
    for (int seat = 0; seat < TANK_COUNT; ++seat) taken[seat] = false;
    for (const RemotePlayer& player : host.players)
        if (player.connected && player.seat != NO_SEAT) taken[player.seat] = true;
}

// The version is checked first, so a mismatched player is refused for that even when seats are
// free; a watcher skips seat choice and is never refused for want of one.
static void greet(NetHost& host, int slot, const Hello& hello) {
    RemotePlayer& player = host.players[slot];
    if (hello.version != host.settings.version) {
        refuse(host, slot, REFUSE_VERSION_MISMATCH);
        return;
    }
    int seat = NO_SEAT;
    if (!hello.watch) {
        bool taken[TANK_COUNT];
        seat_taken_table(host, taken);
        seat = choose_seat(taken, host.settings.local_joystick, hello.wanted_seat);
        if (seat == NO_SEAT) {
            refuse(host, slot, REFUSE_NO_FREE_SEAT);
            return;
        }
    }
    // needs_whole and an empty last_sent both make the first picture whole. With last_pad reset to
    // the empty pad, a first reading with nothing pressed is not queued.
    player.greeted = true;
    player.seat = seat;
    player.needs_whole = true;
    player.last_sent.reset();
    for (bool& held : player.latch) held = false;
    player.waiting_pads.clear();
    player.last_pad = PadState{};
    send_bytes(peer_of(host, slot), CONTROL_CHANNEL, encode_welcome(host.settings.version, seat));
    if (seat == NO_SEAT)
        tell(host, "watcher joined (%s)\n", player.address.c_str());
    else
        tell(host, "seat %d joined (%s)\n", seat, player.address.c_str());
}

// A pad reading for the player's own seat joins the queue of changes its latch works through.
static void queue_pad(RemotePlayer& player, const PadState& pad) {
    // Unchanged readings are ignored. When the queue is full its newest entry is replaced, so
    // earlier changes keep their order and the latest reading still comes last.
    if (pad == player.last_pad) return;
    player.last_pad = pad;
    if (player.waiting_pads.size() >= MAX_WAITING_PADS) player.waiting_pads.pop_back();
    player.waiting_pads.push_back(pad);
}

// Packets from an unknown or disconnected slot, malformed packets and messages out of turn all add
// to dropped_packets.
void host_handle_packet(NetHost& host, int slot, const std::uint8_t* data, std::size_t size) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= host.players.size() ||
        !host.players[slot].connected) {
        ++host.dropped_packets;
        return;
    }
    RemotePlayer& player = host.players[slot];
    PlayerMessage message;
    if (!decode_player_message(data, size, message)) {
        ++host.dropped_packets;
        return;
    }
    switch (message.type) {
        case MSG_HELLO:
            if (player.greeted) break;  // one hello per player
            greet(host, slot, message.hello);
            return;
        case MSG_PAD:
            // A player moves only its own seat.
            if (!player.greeted || player.seat == NO_SEAT || message.pad.seat != player.seat) break;
            queue_pad(player, message.pad.pad);
            return;
        case MSG_GAP:
            if (!player.greeted) break;
            // A gap report only flags the player: its next picture goes out whole.
            player.needs_whole = true;
            return;
        default:
            break;
    }
    ++host.dropped_packets;
}

void host_player_left(NetHost& host, int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= host.players.size()) return;
    RemotePlayer& player = host.players[slot];
    if (player.connected && player.greeted) {
        if (player.seat != NO_SEAT) {
            // A seated player's latched inputs are released so its tank keeps none of them. The
            // slot is reset afterwards in every case, also for a connection never greeted.
            release_pad_latch(player.latch, player.seat);
            tell(host, "seat %d left (%s)\n", player.seat, player.address.c_str());
        } else {
            tell(host, "watcher left (%s)\n", player.address.c_str());
        }
    }
    player = RemotePlayer();
}

// For the trace: which of a tank's slots carry a shot.
static unsigned flying_slots(const Tank& tank) {
    unsigned slots = 0;
    for (int s = 0; s < PROJECTILE_SLOTS; ++s)
        if (tank.projectiles[s].active) slots |= 1u << s;
    return slots;
}

static void trace_seat_change(int seat, const JoyLatch& before, const JoyLatch& after,
                              unsigned slots_before) {
    const Tank& tank = tanks[seat];
    for (int input = 0; input < PAD_INPUT_COUNT; ++input)
        if (before[input] != after[input])
            net_trace("seat %d input %d %s angle %.2f power %.2f credits %d", seat, input,
                      after[input] ? "press" : "release", tank.angle, tank.power, tank.credits);
    // Slots carrying a shot now but not before the latch step are the shots that step fired.
    const unsigned fired = flying_slots(tank) & ~slots_before;
    for (int s = 0; s < PROJECTILE_SLOTS; ++s)
        if (fired & 1u << s) net_trace("seat %d fired kind %d", seat, tank.projectiles[s].kind);
}

// One change a frame per seat, as a joystick gives one per poll; a reading whose changes have
// all been made gives way to the next one waiting.
static void step_seats(NetHost& host) {
    // step_pad_latch returning true means it made a change, and the loop stops there, one change
    // per seat per frame. False means the front reading is fully applied, so it is popped and the
    // next one tried in the same frame.
    for (RemotePlayer& player : host.players) {
        if (!player.connected || player.seat == NO_SEAT) continue;
        while (!player.waiting_pads.empty()) {
            JoyLatch before;
            std::copy(player.latch, player.latch + PAD_INPUT_COUNT, before);
            const unsigned slots_before = flying_slots(tanks[player.seat]);
            if (step_pad_latch(player.latch, player.seat, player.waiting_pads.front())) {
                if (net_tracing())
                    trace_seat_change(player.seat, before, player.latch, slots_before);
                break;
            }
            player.waiting_pads.pop_front();
        }
    }
}

// A connection that never says hello would hold a place for good: it is let go. Connections
// live in the world's time, as ENet's own timeouts do, not in the game's clock.
static void let_go_of_strangers(NetHost& host) {
    const Uint32 now = SDL_GetTicks();
    for (std::size_t slot = 0; slot < host.players.size(); ++slot) {
        RemotePlayer& player = host.players[slot];
        if (!player.connected || player.greeted) continue;
        // Unsigned subtraction keeps the age right across tick wrap-around. A stranger is reset
        // without host_player_left, as it holds no seat and was never announced.
        if (now - player.connected_ms <= host.settings.hello_timeout_ms) continue;
        enet_peer_disconnect(peer_of(host, static_cast<int>(slot)), 0);
        player = RemotePlayer();
    }
}

void service_host(NetHost& host) {
    ENetHost* enet = enet_of(host);
    if (!enet) return;
    ENetEvent event;
    // Bounded: a flood of packets cannot hold the frame up for long.
    for (int handled = 0; handled < 1024 && enet_host_service(enet, &event, 0) > 0; ++handled) {
        // The peer's index in ENet's peer array is its player slot.
        const int slot = static_cast<int>(event.peer - enet->peers);
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                RemotePlayer& player = host.players[slot];
                // A new connection starts from a blank RemotePlayer, and connected_ms starts the
                // hello timeout let_go_of_strangers enforces.
                player = RemotePlayer();
                player.connected = true;
                player.connected_ms = SDL_GetTicks();
                player.address = address_text(event.peer->address);
                enet_peer_timeout(event.peer, 0, host.settings.silence_timeout_ms,
                                  host.settings.silence_timeout_ms);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.channelID == CONTROL_CHANNEL)
                    host_handle_packet(host, slot, event.packet->data, event.packet->dataLength);
                else
                    ++host.dropped_packets;  // players send nothing on the picture channel
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                host_player_left(host, slot);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    // Both run after every event of the frame, so readings that just arrived can take effect this
    // frame.
    let_go_of_strangers(host);
    step_seats(host);
}

// Requests go in messages of at most MAX_SOUNDS_PER_MESSAGE, the last carrying the remainder. Each
// message is one packet shared by every greeted peer; ENet counts the peers holding it, and a
// packet no peer accepted is destroyed here.
static void send_sounds(NetHost& host) {
    if (host.frame_sounds.empty()) return;
    ENetHost* enet = enet_of(host);
    for (std::size_t start = 0; start < host.frame_sounds.size(); start += MAX_SOUNDS_PER_MESSAGE) {
        const int count = static_cast<int>(
            std::min<std::size_t>(MAX_SOUNDS_PER_MESSAGE, host.frame_sounds.size() - start));
        const std::vector<std::uint8_t> bytes =
            encode_sounds(host.frame, host.frame_sounds.data() + start, count);
        if (net_tracing()) trace_sounds(host.frame, host.frame_sounds.data() + start, count);
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (!packet) return;
        bool sent = false;
        for (std::size_t slot = 0; slot < host.players.size(); ++slot) {
            if (!host.players[slot].connected || !host.players[slot].greeted) continue;
            if (enet_peer_send(&enet->peers[slot], CONTROL_CHANNEL, packet) == 0) sent = true;
        }
        if (!sent) enet_packet_destroy(packet);
    }
    host.frame_sounds.clear();
}

// Twice a second: who drives each tank: '1' the autopilot, '0' its player, 'x' destroyed.
static void trace_drivers(NetHost& host, Uint32 now) {
    // Written once at least half a second has passed since the last trace; the zeroed extra
    // element ends the string.
    constexpr Uint32 DRIVERS_TRACE_MS = 500;
    if (now - host.drivers_traced_ms < DRIVERS_TRACE_MS) return;
    host.drivers_traced_ms = now;
    char drivers[TANK_COUNT + 1] = {};
    for (int i = 0; i < TANK_COUNT; ++i)
        drivers[i] = !tanks[i].alive ? 'x' : tanks[i].autopilot == AUTOPILOT_DRIVES ? '1' : '0';
    net_trace("drivers %s", drivers);
}

// The frame is counted even with nobody to send to; with no greeted peer the frame's sounds are
// discarded so they do not carry into a later frame.
void host_frame_done(NetHost& host, SDL_Surface* screen, Uint32 now) {
    ENetHost* enet = enet_of(host);
    if (!enet) return;
    ++host.frame;
    if (net_tracing()) trace_drivers(host, now);
    bool anyone = false;
    for (const RemotePlayer& player : host.players)
        if (player.connected && player.greeted) anyone = true;
    if (!anyone) {
        host.frame_sounds.clear();
        return;
    }
    send_sounds(host);

    // Who is due a picture now: at most one per interval each, and none while it lags.
    std::shared_ptr<PictureBytes> picture;
    // Players with the same last picture share one encoding (and one packet).
    std::map<std::uint32_t, ENetPacket*> packets;
    for (std::size_t slot = 0; slot < host.players.size(); ++slot) {
        RemotePlayer& player = host.players[slot];
        if (!player.connected || !player.greeted) continue;
        // A player already sent a picture waits picture_interval_ms for the next; one never sent
        // any is due at once.
        if (player.last_sent && now - player.last_picture_ms < host.settings.picture_interval_ms)
            continue;
        ENetPeer* peer = &enet->peers[slot];
        // A lagging peer is skipped without losing its base, so its next picture is still a
        // difference from what it holds.
        if (unsent_bytes(peer) > host.settings.unsent_bound) {
            ++host.pictures_skipped;
            continue;
        }
        // The screen is captured once, and only when some player is due, then shared by all.
        if (!picture) {
            picture = std::make_shared<PictureBytes>(PICTURE_BYTES);
            if (!take_picture(screen, picture->data())) return;
            if (net_tracing())
                net_trace("picture %u %08x", host.frame, picture_checksum(picture->data()));
        }
        // A player that reported a gap or has been sent nothing gets a whole picture; any other
        // gets a difference from the picture it was last sent.
        const bool whole = player.needs_whole || !player.last_sent;
        const std::uint32_t base = whole ? WHOLE_PICTURE : player.last_sent_frame;
        // Players whose last picture had the same frame share one encoding and packet;
        // WHOLE_PICTURE groups every whole send.
        ENetPacket*& packet = packets[base];
        if (!packet) {
            std::vector<std::uint8_t> bytes = encode_picture_head(host.frame, base);
            const std::size_t head = bytes.size();
            if (!encode_picture(host.encoder, picture->data(),
                                whole ? nullptr : player.last_sent->data(), bytes))
                continue;
            ++host.pictures_encoded;
            if (host.record_picture_sizes) host.picture_sizes.push_back(bytes.size() - head);
            packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
            if (!packet) continue;
        }
        // When the send fails the player's base is left as it was; a packet no peer accepted keeps
        // a zero reference count and is destroyed after the loop.
        if (enet_peer_send(peer, PICTURE_CHANNEL, packet) < 0) continue;
        ++host.pictures_sent;
        host.picture_bytes_sent += packet->dataLength;
        // The shared bytes stay alive while any player still holds them as the base for its next
        // difference.
        player.last_sent = picture;
        player.last_sent_frame = host.frame;
        player.needs_whole = false;
        player.last_picture_ms = now;
    }
    // A packet no peer took is ours to free.
    for (auto& entry : packets)
        if (entry.second && entry.second->referenceCount == 0) enet_packet_destroy(entry.second);
    // Flushing sends the frame's sounds and pictures now rather than at the next service call.
    enet_host_flush(enet);
}
