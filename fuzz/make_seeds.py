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
        subprocess.run([mkbase, '--messages', '30', '--seed', '3', tmp],
                       check=True, stdout=subprocess.DEVNULL)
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
    keys = [b'abc', b'\x1b[A\x1b[1;5B\x1b[15~\x1bOP', b'\x1b[M !!\x1b[<0;10;5M',
            b'\x1bx\xc3\xa9\x1b', b'\x1b[200~paste\x1b[201~']
    for i, k in enumerate(keys):
        put(out, 'key_decoder_fuzz', 'k%d' % i, b'\0' + b''.join(b'\1' + bytes([c]) for c in k))
    # Framed CSI: mode, parameter count, parameters, intermediates, final.
    put(out, 'key_decoder_fuzz', 'csi', b'\1\3' + b'1;5' + b'\1')
    put(out, 'key_decoder_fuzz', 'csi_dollar', b'\1\3' + b'159' + b'\4\1' + b'\1')


main()
