/*
 * Runs the joining side of a game over ENet. start_client resolves the host and opens a one-peer
 * connection, service_client drains its events each frame and passes every received packet to
 * client_handle_packet, and send_pad sends the seat's pad. All state lives in the NetClient, whose
 * state moves from connecting to joined, refused, unreachable or lost, and each message is acted
 * on only in the state and channel that fit it. Pictures arrive whole or as differences from the
 * frame last decoded, and any break in that chain is answered with a gap report.
 */
#include "net/client.h"

#include <enet/enet.h>

#include "net/enet_setup.h"
#include "net/trace.h"

static ENetHost* enet_of(NetClient& client) {
    return static_cast<ENetHost*>(client.enet);
}

static ENetPeer* peer_of(NetClient& client) {
    return static_cast<ENetPeer*>(client.peer);
}

// With no peer, before connecting or after a disconnect, nothing is sent. A packet ENet refuses
// stays ours, so it is destroyed here.
static void send_bytes(NetClient& client, const std::vector<std::uint8_t>& bytes) {
    ENetPeer* peer = peer_of(client);
    if (!peer) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, CONTROL_CHANNEL, packet) < 0) enet_packet_destroy(packet);
}

static std::string where(const NetClient& client) {
    return client.settings.host_name + ":" + std::to_string(client.settings.port);
}

// Settings, state and start time are set before anything can fail, so the connect timeout counts
// from now; the picture buffer is sized and zeroed because decode_picture writes straight into it.
bool start_client(NetClient& client, const ClientSettings& settings, Uint32 now,
                  std::string& error) {
    if (!start_enet(error)) return false;
    client.settings = settings;
    client.state = CLIENT_CONNECTING;
    client.started_ms = now;
    client.picture.assign(PICTURE_BYTES, 0);
    ENetAddress address;
    if (enet_address_set_host(&address, settings.host_name.c_str()) != 0) {
        error = "cannot find host " + settings.host_name;
        return false;
    }
    address.port = settings.port;
    ENetHost* enet = enet_host_create(nullptr, 1, CHANNEL_COUNT, 0, 0);
    if (!enet) {
        error = "cannot open a UDP socket";
        return false;
    }
    enet->maximumPacketSize = MAX_PACKET_SIZE;
    enet->maximumWaitingData = MAX_WAITING_DATA;
    ENetPeer* peer = enet_host_connect(enet, &address, CHANNEL_COUNT, 0);
    if (!peer) {
        enet_host_destroy(enet);
        error = "cannot connect to " + where(client);
        return false;
    }
    // Minimum and maximum both equal the silence timeout, so a host silent that long ends in a
    // disconnect event.
    enet_peer_timeout(peer, 0, settings.silence_timeout_ms, settings.silence_timeout_ms);
    client.enet = enet;
    client.peer = peer;
    return true;
}

void stop_client(NetClient& client) {
    ENetHost* enet = enet_of(client);
    if (!enet) return;
    // A goodbye is sent only once welcomed, and flushing pushes it out before the ENet host is
    // destroyed.
    if (client.peer && client.state == CLIENT_JOINED) {
        enet_peer_disconnect(peer_of(client), 0);
        enet_host_flush(enet);
    }
    enet_host_destroy(enet);
    client.enet = nullptr;
    client.peer = nullptr;
}

// While a report stands, another goes only after gap_report_interval_ms: with 250, a report at
// 1000 blocks one at 1100 and lets one at 1260 through. The report names the frame held, or
// WHOLE_PICTURE when there is none.
static void report_gap(NetClient& client, Uint32 now) {
    if (client.gap_reported &&
        now - client.gap_reported_ms < client.settings.gap_report_interval_ms)
        return;
    client.gap_reported = true;
    client.gap_reported_ms = now;
    ++client.gaps_reported;
    send_bytes(client, encode_gap(client.have_picture ? client.picture_frame : WHOLE_PICTURE));
}

static void take_picture_message(NetClient& client, const PictureMessage& picture, Uint32 now) {
    const bool whole = picture.base == WHOLE_PICTURE;
    if (!whole && (!client.have_picture || picture.base != client.picture_frame)) {
        // The picture it differs from never came (or was refused): ask for a whole one.
        report_gap(client, now);
        return;
    }
    // A picture that fails to decode counts as dropped and is answered like a missing base.
    if (!decode_picture(client.decoder, picture.data, picture.size, whole, client.picture.data())) {
        ++client.dropped_packets;
        report_gap(client, now);
        return;
    }
    // picture_frame becomes the base the next difference must name; new_picture stays set until
    // the caller clears it.
    client.have_picture = true;
    client.new_picture = true;
    client.picture_frame = picture.frame;
    ++client.pictures_received;
    if (net_tracing())
        net_trace("picture %u %08x", picture.frame, picture_checksum(client.picture.data()));
    // Only a whole picture ends a reported gap, since only it decodes without a base.
    if (whole) {
        ++client.whole_pictures_received;
        client.gap_reported = false;
    }
}

// Every case either returns after acting or breaks to the counter at the end, so malformed,
// out-of-turn and unknown messages are all counted as dropped.
void client_handle_packet(NetClient& client, int channel, const std::uint8_t* data,
                          std::size_t size, Uint32 now) {
    HostMessage message;
    if (!decode_host_message(data, size, message)) {
        ++client.dropped_packets;
        // A picture lost this way leaves the next difference without its base.
        if (channel == PICTURE_CHANNEL && client.state == CLIENT_JOINED) report_gap(client, now);
        return;
    }
    const bool on_picture_channel = channel == PICTURE_CHANNEL;
    switch (message.type) {
        case MSG_WELCOME:
            if (client.state != CLIENT_CONNECTING || on_picture_channel ||
                message.version != client.settings.version)
                break;
            // Asked to watch, it must get no seat; asked to play, it must get one.
            if (client.settings.watch != (message.seat == NO_SEAT)) break;
            client.state = CLIENT_JOINED;
            client.seat = message.seat;
            client.host_version = message.version;
            return;
        case MSG_REFUSE:
            if (client.state != CLIENT_CONNECTING || on_picture_channel) break;
            client.state = CLIENT_REFUSED;
            client.refusal_reason = message.reason;
            client.host_version = message.version;
            client.message =
                std::string("refused by ") + where(client) + ": " + refusal_text(message.reason);
            if (message.reason == REFUSE_VERSION_MISMATCH)
                client.message += " (host protocol " + std::to_string(message.version) +
                                  ", this game " + std::to_string(client.settings.version) + ")";
            return;
        case MSG_PICTURE:
            if (client.state != CLIENT_JOINED || !on_picture_channel) break;
            take_picture_message(client, message.picture, now);
            return;
        case MSG_SOUNDS:
            if (client.state != CLIENT_JOINED || on_picture_channel) break;
            for (int i = 0; i < message.sounds.count; ++i)
                client.sounds.push_back(message.sounds.requests[i]);
            if (net_tracing())
                trace_sounds(message.sounds.frame, message.sounds.requests, message.sounds.count);
            return;
        default:
            break;
    }
    ++client.dropped_packets;
}

// At most 1024 events are handled per call, without waiting.
void service_client(NetClient& client, Uint32 now) {
    ENetHost* enet = enet_of(client);
    if (!enet) return;
    ENetEvent event;
    for (int handled = 0; handled < 1024 && enet_host_service(enet, &event, 0) > 0; ++handled) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // The connect event only means the link is up; the hello asks for a seat or to
                // watch, and the answer comes back as a packet.
                const Hello hello = {PROTOCOL_MAGIC, client.settings.version,
                                     client.settings.wanted_seat, client.settings.watch};
                send_bytes(client, encode_hello(hello));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                client_handle_packet(client, event.channelID, event.packet->data,
                                     event.packet->dataLength, now);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // A null peer ends the loop and turns send_bytes into a no-op; a disconnect while
                // still connecting means nobody answered.
                client.peer = nullptr;
                if (client.state == CLIENT_JOINED) {
                    client.state = CLIENT_LOST;
                    client.message = "lost the host " + where(client);
                } else if (client.state == CLIENT_CONNECTING) {
                    client.state = CLIENT_UNREACHABLE;
                    client.message = "no answer from " + where(client);
                }
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        if (!client.peer) break;
    }
    // Checked on every call, not only on events, so a host that never answers still ends the wait.
    if (client.state == CLIENT_CONNECTING &&
        now - client.started_ms > client.settings.connect_timeout_ms) {
        client.state = CLIENT_UNREACHABLE;
        client.message = "no answer from " + where(client);
    }
}

void send_pad(NetClient& client, const PadState& pad) {
    if (client.state != CLIENT_JOINED || client.seat == NO_SEAT) return;
    // The first pad after joining always goes out; after that only changes do.
    if (client.pad_sent && pad == client.sent_pad) return;
    client.sent_pad = pad;
    client.pad_sent = true;
    send_bytes(client, encode_pad(client.seat, pad));
}
