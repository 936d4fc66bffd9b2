#!/usr/bin/env python3
"""Writes small seed corpora for the fuzz targets into OUT/<target>/ from a
base made by tessel-mkbase (usage: make_seeds.py MKBASE OUT)."""
import os
import struct
import subprocess
import sys
import tempfile


def part(data):
    data = data[:65535]
    return struct.pack('<H', len(data)) + data


def put(out, target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), 'wb') as f:
        f.write(data)


def setup_record(base):
    rec = bytearray(14699)
    rec[0:5] = b'Mavo\0'
    rec[5:7] = struct.pack('<H', 0x0100)
    for off, text in ((11, base + '/fd.log'), (8311, 'C:\\QBBS'), (9406, base),
                      (9477, 'C:\\FD\\NETMAIL'), (9619, '')):
        raw = text.encode()[:70] + b'\0'
        rec[off:off + len(raw)] = raw
    rec[9976:9984] = struct.pack('<4H', 2, 2490, 1, 0)
    rec[10069:10069 + 13] = b'Tessel Sysop\0'
    rec[10647:10651] = struct.pack('<I', 2)
    rec[10651:10659] = b'fidonet\0'
    rec[11287:11298] = b'Tessel BBS\0'
    return bytes(rec)


def folder_file():
    out = b''
    for board, name in ((1, b'Netmail'), (2, b'Chat'), (0, b'None'), (201, b'Bad')):
        rec = bytearray(122)
        rec[65:65 + len(name) + 1] = name + b'\0'
        rec[107:111] = struct.pack('<I', 1 << 28)
        rec[120:122] = struct.pack('<H', board)
        out += bytes(rec)
    return out


def main():
    mkbase, out = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([mkbase, '--messages', '30', '--seed', '3', '--inbound', '4', tmp],
                       check=True, stdout=subprocess.DEVNULL)
        netmail = {}
        for name in sorted(os.listdir(os.path.join(tmp, 'netmail'))):
            with open(os.path.join(tmp, 'netmail', name), 'rb') as f:
                netmail[name] = f.read()
        files = {}
        for name in os.listdir(tmp):
            path = os.path.join(tmp, name)
            if os.path.isfile(path):
                with open(path, 'rb') as f:
                    files[name.upper()] = f.read()
    idx, hdr, info = files['MSGIDX.BBS'], files['MSGHDR.BBS'], files['MSGINFO.BBS']
    txt, ini = files['MSGTXT.BBS'], files['TESSEL.INI']
    for name, data in files.items():
        put(out, 'records_fuzz', name, data[:406])
    put(out, 'records_fuzz', 'hdr1', hdr[187:374])
    put(out, 'list_load_fuzz', 'fast', b'\0' + part(idx) + part(hdr) + info)
    put(out, 'list_load_fuzz', 'slow', b'\1' + part(idx) + part(hdr) + info)
    put(out, 'msg_text_fuzz', 'base', part(hdr[:187 * 6]) + txt[:256 * 12])
    put(out, 'text_painter_fuzz', 'text', b'\3' + txt[1:256 * 4])
    put(out, 'ini_fuzz', 'ini', b'\0' + ini)
    put(out, 'ini_fuzz', 'ini_fd', b'\1' + ini)
    put(out, 'setup_fuzz', 'setup', b'\0' + part(setup_record('/tmp')) + folder_file())
    put(out, 'setup_fuzz', 'setup_log', b'\4' + part(setup_record('/tmp')) + folder_file())
    # Single header records: the first few of the base, each kind of
    # message the generator writes among them.
    for i in range(0, min(len(hdr) // 187, 12)):
        rec = hdr[187 * i:187 * (i + 1)]
        put(out, 'header_texts_fuzz', 'r%d' % i, bytes([i * 5 % 256]) + rec)
        put(out, 'header_line_fuzz', 'r%d' % i, bytes([i * 37 % 256]) + rec)
        put(out, 'header_rules_fuzz', 'r%d' % i, struct.pack('<H', 45000) + rec)
    for i, text in enumerate([b'12-24-26', b'01-01-80', b'02-29-00', b'13-45-99', b'12:05',
                              b' 9:59', b'24.12.2026', b'2:2490/1', b'32767', b'1-2-3']):
        put(out, 'dates_fuzz', 'd%d' % i, bytes([i % 8]) + text)
    put(out, 'field_editor_fuzz', 'typing', b'\x14\x05\x00\x03abc' + b'de\x08\x4b\x0d')
    put(out, 'field_editor_fuzz', 'moving', b'\x23\x10\x01\x05hello' + b'\xc7\xcf\xcb\xd3x\x1b')
    put(out, 'command_line_fuzz', 'args',
        b'\x03tessel\0-pC:\\FD\\NETMAIL\\\0/log\0C:\\FD\0/tmp\0\0\0/bin:/usr/bin\0/bin/sh')
    put(out, 'command_line_fuzz', 'help', b'\x02tessel\0-?\0\\fd\0')
    for name, data in netmail.items():
        put(out, 'msg_file_fuzz', name, bytes([3 << 3 | 1]) + data)
    put(out, 'index_rebuild_fuzz', 'base', part(idx) + part(files['MSGTOIDX.BBS']) + part(info) +
        hdr[:187 * 20])
    put(out, 'index_rebuild_fuzz', 'no_index', b'\1\0\xff\1\0\xff\1\0\xff' + hdr[:187 * 5])
    # Whole screens: a few headers and their texts, then keys.
    small_hdr, small_txt = hdr[:187 * 8], txt[:256 * 30]
    tour = bytes([0xd1, 0xd1, 0xc9, 0x0d, 0xd1, 0x1b, 0x1b, 0xc8, 0x94, 0x1b, ord('D'), 0x0d,
                  ord('H'), ord('A'), ord('U'), ord('I'), ord('C'), 0x20, 0xa1, 0x0d, 0x1b,
                  ord('3'), 0x0d, 0xa3, 0x1b, 0x96, 0x1b])
    put(out, 'browse_fuzz', 'tour', b'\0' + part(small_hdr) + part(small_txt) + tour)
    put(out, 'browse_fuzz', 'header_view', b'\3' + part(small_hdr) + part(small_txt) + tour)
    edit = bytes([0x0d]) + b'New subject' + bytes([0x0d, 0x0d, ord('Y')])
    put(out, 'header_editor_fuzz', 'subject', b'\0' + part(small_hdr) + part(small_txt) + edit)
    moves = bytes([0xc8, 0xc8, 0x0d]) + b'2:2490/7' + bytes([0x0d, 0x1b, ord('Y')])
    put(out, 'header_editor_fuzz', 'address', b'\1' + part(small_hdr) + part(small_txt) + moves)
    inbound = list(netmail.values())
    put(out, 'import_fuzz', 'one', b'\0' + inbound[-1])
    put(out, 'import_fuzz', 'all', bytes([3 << 3 | 5]) + b''.join(part(m) for m in inbound[:3]) +
        inbound[3])
    keys = [b'abc', b'\x1b[A\x1b[1;5B\x1b[15~\x1bOP', b'\x1b[M !!\x1b[<0;10;5M',
            b'\x1bx\xc3\xa9\x1b', b'\x1b[200~paste\x1b[201~']
    for i, k in enumerate(keys):
        put(out, 'key_decoder_fuzz', 'k%d' % i, b'\0' + b''.join(b'\1' + bytes([c]) for c in k))
    # Framed CSI: mode, parameter count, parameters, intermediates, final.
    put(out, 'key_decoder_fuzz', 'csi', b'\1\3' + b'1;5' + b'\1')
    put(out, 'key_decoder_fuzz', 'csi_dollar', b'\1\3' + b'159' + b'\4\1' + b'\1')


main()
