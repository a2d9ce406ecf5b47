#!/usr/bin/env python3
"""Writes the seed corpora in corpus/<target>/: valid messages of every kind, built from
the message layouts. Run it again after a layout changes; it replaces only its own files
(seed-*), so reproducers of findings kept beside them stay."""

import json
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent

TARNET_MAGIC = b"\x00\x36\x93\x16\x00\x01"
# Selector bytes of the registry targets: the rack's devices in this order.
MODELS = [0x0103, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A,
          0x0111, 0x0203, 0x0318, 0x0319, 0x2024, 0x300E]
NODE_PORTS = {0x0103: 3, 0x0106: 6, 0x0107: 2, 0x0108: 10, 0x0109: 8, 0x010A: 8,
              0x0111: 1, 0x0203: 4}


def tarnet(opcode, size, fields=()):
    message = bytearray(size)
    message[0:8] = TARNET_MAGIC + struct.pack(">H", opcode)
    for offset, value in fields:
        message[offset:offset + len(value)] = value
    return bytes(message)


def text(value, size):
    raw = value.encode("utf-8")[:size]
    return raw + bytes(size - len(raw))


def node_status(lock=1, display=2, status="DMX OK"):
    return tarnet(0x8021, 96, [(34, bytes([lock, display])), (36, text(status, 58)),
                               (94, b"\x07\x09")])


def dmx_port(opcode, port, direction, code, options):
    if direction == 1:
        return tarnet(opcode, 22, [(8, bytes([port, 1, 1, 1])), (12, struct.pack(">H", code)),
                                   (14, b"\x64"), (18, struct.pack(">I", options))])
    return tarnet(opcode, 164, [(8, bytes([port, direction, 1 if direction else 0, 2])),
                                (12, struct.pack(">H", code)), (160, struct.pack(">I", options))])


def switch_message(opcode, modular, ports, modules=b""):
    size, entry = (1354, 8) if modular else (450, 16)
    message = bytearray(tarnet(opcode, size, [(8, text("Switch", 18)),
                                              (26, bytes([1, ports])),
                                              (28, struct.pack("<H", 2)),
                                              (30, struct.pack(">H" if modular else "<H", 1)),
                                              (32, text("Link up", 32))]))
    for i in range(ports):
        role = 2 if i == 1 else 1
        at = 66 + i * entry
        message[at:at + 4] = bytes([role, 0]) + struct.pack("<H", 3 if role == 2 else 1)
    if modular:
        message[1346:1346 + len(modules)] = modules
    return bytes(message)


def tarnet_poll_reply(name, hundreds, tens_units, ports=None):
    fields = [(8, text(name, 33)), (41, bytes([tens_units, hundreds]))]
    size = 43
    if ports is not None:
        fields.append((43, bytes([ports])))
        size = 44
    return tarnet(0x8011, size, fields)


def update_frame(opcode, size, fields=()):
    message = bytearray(size)
    message[0:8] = b"B-N\x00" + struct.pack(">H", opcode) + b"\x00\x00"
    for offset, value in fields:
        message[offset:offset + len(value)] = value
    return bytes(message)


def poll_reply(model, device_id, address, name="Stage left"):
    return update_frame(0x0011, 50, [(8, text(name, 18)), (26, b"\x02\x4c\x52\x00\x00\x0b"),
                                     (32, struct.pack(">H", device_id)),
                                     (40, struct.pack(">II", address, 0xFFFFFF00)),
                                     (48, struct.pack(">H", model))])


def art_poll_reply(long_name):
    message = bytearray(239)
    message[0:12] = b"Art-Net\x00" + struct.pack("<H", 0x2100) + b"\x00\x0e"
    message[26:44] = text("Short", 18)
    message[44:108] = text(long_name, 64)
    return bytes(message)


def art_poll():
    return b"Art-Net\x00" + struct.pack("<H", 0x2000) + b"\x00\x0e\x03\x00"


def registry_tarnet():
    seeds = {}
    for index, model in enumerate(MODELS):
        if model in NODE_PORTS:
            base = 1 if model == 0x0111 else 0
            seeds[f"{model:04x}-node-status"] = bytes([index]) + node_status()
            seeds[f"{model:04x}-output-port"] = bytes([index]) + dmx_port(0x8031, base, 2, 0x0201, 5)
            seeds[f"{model:04x}-input-port"] = bytes([index]) + dmx_port(0x8031, base, 1, 0x0010, 1)
        elif model in (0x0318, 0x300E):
            seeds[f"{model:04x}-poll-reply"] = bytes([index]) + tarnet_poll_reply("Plover", 1, 0x23)
            seeds[f"{model:04x}-switch-status"] = bytes([index]) + switch_message(0x8041, False, 8)
        else:
            seeds[f"{model:04x}-poll-reply"] = bytes([index]) + tarnet_poll_reply("Condor", 0, 0x42, 10)
            seeds[f"{model:04x}-switch-status"] = bytes([index]) + switch_message(
                0x8041, True, 18, b"\x84\x02")
            seeds[f"{model:04x}-module-port"] = bytes([index]) + dmx_port(0x8031, 17, 2, 0x0203, 0)
    return seeds


def registry_artnet():
    seeds = {}
    for index, name in enumerate(["LinkRay Robin ID: 17", "LinkRay Heron", "Kite ID:4",
                                  "Other node ID: 3", "LinkRay Caf\u00e9 ID: 12"]):
        seeds[f"long-name-{index}"] = bytes([index]) + art_poll_reply(name)
    seeds["poll"] = bytes([0]) + art_poll()
    return seeds


def registry_update():
    seeds = {}
    for index, model in enumerate(MODELS):
        address = 0x0A63000B + index
        seeds[f"{model:04x}-known"] = bytes([index]) + poll_reply(model, 0x100 + index, address)
        seeds[f"{model:04x}-new-dhcp"] = bytes([index]) + poll_reply(model, 0x200 + index, 0)
    seeds["poll"] = bytes([0]) + update_frame(0x0010, 8)
    return seeds


def frame_headers():
    return {"tarnet": tarnet(0x8021, 8), "artnet": art_poll(), "update": update_frame(0x0011, 8)}


def wire_text():
    seeds = {}
    for index, raw in enumerate([b"Stage left\x00", "B\u00fchne 1".encode() + b"\x00",
                                 b"Caf\xe9", b"Studio \xc3", "\U0001f3b5 Music".encode()]):
        seeds[f"text-{index}"] = bytes([0, 18]) + raw
    return seeds


def switch_status():
    return {"eight-port": bytes([0, 8]) + switch_message(0x8041, False, 8),
            "modular": bytes([1, 18]) + switch_message(0x8041, True, 18, b"\x84\x02")}


def tarnet_poll_reply_seeds():
    return {"eight-port": tarnet_poll_reply("Plover", 1, 0x23),
            "modular": tarnet_poll_reply("Condor", 0, 0x42, 18)}


def dmx_port_status():
    return {"input": dmx_port(0x8031, 0, 1, 0x0010, 1),
            "output": dmx_port(0x8031, 1, 2, 0x0201, 5),
            "disabled": dmx_port(0x8031, 2, 0, 0, 0)}


def art_poll_reply_seeds():
    return {"linkray": art_poll_reply("LinkRay Robin ID: 17"), "kite": art_poll_reply("Kite")}


def devsim_requests():
    # Selector: device = byte % 12, protocol = (byte // 12) % 3: update, Tarnet, Art-Net.
    def on(device, protocol):
        return bytes([device + 12 * protocol])
    update, tarnet_protocol, artnet = 0, 1, 2
    set_ip = update_frame(0x0088, 282, [(8, struct.pack(">HH", 0x000B, 0x0111)),
                                        (14, struct.pack("<II", 0x0A630063, 0xFFFFFF00))])
    set_node = tarnet(0x0020, 222, [(8, text("Renamed", 17)), (34, b"\x02\x05"),
                                    (94, b"\x01\x02")])
    return {
        "update-poll": on(0, update) + update_frame(0x0010, 8),
        "set-ip-config": on(0, update) + set_ip,
        "art-poll": on(1, artnet) + art_poll(),
        "get-node-status": on(1, tarnet_protocol) + tarnet(0x0021, 8),
        "set-node-settings": on(2, tarnet_protocol) + set_node,
        "get-dmx-port-status": on(3, tarnet_protocol) + tarnet(0x0031, 10, [(8, b"\x01")]),
        "set-dmx-port-input": on(4, tarnet_protocol) + dmx_port(0x0030, 8, 1, 0x0010, 1),
        "set-dmx-port-output": on(5, tarnet_protocol) + dmx_port(0x0030, 1, 2, 0x0201, 0),
        "tarnet-poll-short": on(8, tarnet_protocol) + tarnet(0x0010, 8),
        "tarnet-poll": on(10, tarnet_protocol) + tarnet(0x0010, 10, [(8, b"\xff\xff")]),
        "get-switch-status": on(9, tarnet_protocol) + tarnet(0x0041, 8),
        "set-switch-settings": on(8, tarnet_protocol) + switch_message(0x0040, False, 8),
        "set-switch-settings-modular": on(10, tarnet_protocol) + switch_message(0x0040, True, 18),
        "get-module-port-status": on(10, tarnet_protocol) + tarnet(0x0031, 10, [(8, b"\x11")]),
    }


def saved_dmx_port(number, direction, protocol, universe, options=0):
    return {"number": number, "direction": direction, "protocol": protocol,
            "universe": universe, "options": options}


def saved_switch_port(number, role, speed="auto", vlan=1, partner=0):
    return {"number": number, "role": role, "speed": speed, "vlan": vlan,
            "loopPartner": partner}


def saved_device(model, last, node=None, network=None, dmx=(), switch=(), modules=()):
    device = {"model": model, "deviceId": 0x0C00 + last,
              "hardwareAddress": "02:4c:52:00:00:%02x" % last}
    if node:
        device["node"] = {"name": node[0], "locked": node[1], "displayMode": node[2]}
    if network:
        device["network"] = {"address": network[0], "mask": network[1], "dhcp": network[2]}
    device.update({"dmxPorts": list(dmx), "switchPorts": list(switch), "modules": list(modules)})
    return device


DEEP_NESTING = 100000


def saved_rack(*devices):
    rack = {"format": "patchdesk-rack", "version": 1, "devices": list(devices)}
    return (json.dumps(rack, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def rack_file():
    robin = saved_device(0x0103, 0x0C, ("FOH Robin", False, 2),
                         ("10.99.0.12", "255.255.255.0", False),
                         dmx=[saved_dmx_port(0, "output", "artnet", 0x12),
                              saved_dmx_port(1, "input", "sacn", 7, 0x10),
                              saved_dmx_port(2, "disabled", "none", -1)])
    plover = saved_device(0x0318, 0x13, ("Core Plover", True, 1), ("0.0.0.0", "0.0.0.0", True),
                          switch=[saved_switch_port(1, "loop", "sfp"),
                                  saved_switch_port(2, "normal", "100", 10),
                                  saved_switch_port(5, "loop", partner=6),
                                  saved_switch_port(6, "loop", partner=5),
                                  saved_switch_port(7, "filter", "10", 20)])
    condor = saved_device(0x0319, 0x15, ("B\u00fchne S\u00fcd", False, 5),
                          ("10.99.0.21", "255.255.0.0", False),
                          switch=[saved_switch_port(18, "normal")],
                          modules=[{"slot": 0, "model": 0x010A,
                                    "dmxPorts": [saved_dmx_port(16, "output", "shownet", 5)]},
                                   {"slot": 2, "model": 0x010A,
                                    "dmxPorts": [saved_dmx_port(48, "input", "sacn", 300, 1)]}])
    return {
        "empty": saved_rack(),
        "unread": saved_rack(saved_device(0x0111, 0x0B)),
        "node": saved_rack(robin),
        "switch": saved_rack(plover),
        "modular": saved_rack(condor),
        "every-kind": saved_rack(robin, plover, condor, saved_device(0x0111, 0x0B)),
        # 100 000 nested lists in one value, about 200 KB: deeper than any stack allows a
        # recursive reader; scripts/fuzz gives this target a maximum length that holds it.
        "deep-nesting": saved_rack(robin).replace(
            b'"displayMode": 2', b'"displayMode": ' + b"[" * DEEP_NESTING + b"]" * DEEP_NESTING),
    }


def flags_length(message, at):
    message[at:at + 2] = struct.pack(">H", 0x7000 | (len(message) - at))


def sacn_root(vector):
    return bytearray(struct.pack(">HH", 0x0010, 0) + b"ASC-E1.17\x00\x00\x00" +
                     struct.pack(">HI", 0, vector) + bytes(range(16)))


def sacn_data(universe, priority=100, sequence=1, start_code=0, slots=512):
    message = sacn_root(4)
    message += struct.pack(">HI", 0, 2) + text("Desk", 64)
    message += struct.pack(">BHBBH", priority, 0, sequence, 0, universe)
    message += struct.pack(">HBBHHH", 0, 0x02, 0xA1, 0, 1, slots + 1)
    message += bytes([start_code]) + bytes((i * 7) & 0xFF for i in range(slots))
    for at in (16, 38, 115):
        flags_length(message, at)
    return bytes(message)


def sacn_discovery(universes, page=0, last_page=0):
    message = sacn_root(8)
    message += struct.pack(">HI", 0, 2) + text("Desk", 64) + bytes(4)
    message += struct.pack(">HIBB", 0, 1, page, last_page)
    message += b"".join(struct.pack(">H", u) for u in universes)
    for at in (16, 38, 112):
        flags_length(message, at)
    return bytes(message)


def art_dmx(port_address, sequence, slots):
    return (b"Art-Net\x00" + struct.pack("<H", 0x5000) + bytes([0, 14, sequence, 0]) +
            struct.pack("<H", port_address) + struct.pack(">H", slots) +
            bytes((i * 3) & 0xFF for i in range(slots)))


def dmx_readers():
    """The first byte picks the reader: 0 sACN data, 1 discovery, 2 ArtDmx."""
    return {
        "sacn-levels": b"\x00" + sacn_data(1),
        "sacn-short": b"\x00" + sacn_data(63999, priority=200, sequence=255, slots=24),
        "sacn-priorities": b"\x00" + sacn_data(7, start_code=0xDD),
        "discovery": b"\x01" + sacn_discovery([1, 2, 7, 63999]),
        "discovery-page": b"\x01" + sacn_discovery(list(range(1, 513)), 1, 3),
        "artdmx": b"\x02" + art_dmx(0x0015, 1, 512),
        "artdmx-odd": b"\x02" + art_dmx(0x7FFF, 255, 3),
    }


TARGETS = {
    "registry_tarnet": registry_tarnet,
    "registry_artnet": registry_artnet,
    "registry_update": registry_update,
    "frame_headers": frame_headers,
    "wire_text": wire_text,
    "switch_status": switch_status,
    "tarnet_poll_reply": tarnet_poll_reply_seeds,
    "dmx_port_status": dmx_port_status,
    "art_poll_reply": art_poll_reply_seeds,
    "devsim_requests": devsim_requests,
    "rack_file": rack_file,
    "dmx_readers": dmx_readers,
}


def main():
    for target, make in TARGETS.items():
        folder = HERE / "corpus" / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("seed-*"):
            old.unlink()
        for name, data in make().items():
            (folder / f"seed-{name}").write_bytes(data)


if __name__ == "__main__":
    main()
