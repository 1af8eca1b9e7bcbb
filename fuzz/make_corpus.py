#!/usr/bin/env python3
"""Writes the small seed corpus of each fuzz target into fuzz/corpus/<target>/.

Seeds are a few well-formed inputs and a few damaged ones; the fuzzer's own
finds are not kept here. Run again after changing a seed; files found by a
crash are added by hand beside these (crash-*)."""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def table(blocks):
    return struct.pack("<i", len(blocks)) + b"".join(struct.pack("<Ii", s, n) for s, n in blocks)


def values(words):
    return b"".join(struct.pack("<Q", w) for w in words)


# log_summary: byte 0 = log number length (+0x80 for a log directory), then
# the typed number, then the summary file.
summary = ("261201-101530 00012 1 ERROR_CORE(03) ST=0000 /var/opt/orv/kr3/log\n"
           "261201-101531 00013 0 ERROR_CORE(03) ST=0002 /var/opt/orv/kr3/log\n")
put("log_summary", "found", bytes([2]) + b"12" + summary.encode())
put("log_summary", "logdir", bytes([0x85]) + b"00013" + summary.encode())
put("log_summary", "long_line", bytes([2]) + b"12" + b"261201-101530 00012 " + b"x" * 600 + b"\n")
put("log_summary", "comment", bytes([2]) + b"12" + b"# 00012 1\n261201 00012 #x\n")

# summary_events: byte 0 = window size (0 or 9: the usual one; else 1 to 8
# lines), then the summary file, as the scan reads it.
put("summary_events", "two", bytes([0]) + summary.encode())
put("summary_events", "repeated", bytes([1]) + (summary + "261201-101532 00012 3 ERROR_LLC(30)\n").encode())
put("summary_events", "long_line", bytes([2]) + b"261201-101530 00012 " + b"x" * 300 + b" 00014 1 E ST=0000 /d\n")
put("summary_events", "short_numbers", bytes([3]) + b"261201 12 1 E\n261201 #00012 1 E\n261201 123456\n")

# archive_name: event time NUL log number NUL archive name.
put("archive_name", "match", b"261201-101530\x0000012\x00KR0_261201101530_00012_ERR_CORE_03.tbz2")
put("archive_name", "meta", b"26.2[1]-(0)*+?\x00000|2\x00KR0_26.2[1]0)*+?_000|2_A_B_CC.tbz2")
put("archive_name", "short", b"2612\x001\x00KR_.tbz2")
put("archive_name", "odd", b"261201-101530\x00..\x00KR0_261201101530_.._#_##_03.tbz2")

# member_listing: what `tar tf` prints.
stem = "KR0_261201101530_00012_ERR_CORE_03"
members = ["INFO.txt", "EIF.tbl", "EIF.dat", "COREDP_AT1.tbl", "COREDP_AT1.dat"]
put("member_listing", "full", "".join(f"{stem}/{m}\n" for m in [""] + members))
put("member_listing", "unpaired", f"{stem}/\n{stem}/LLC_AT1.tbl\n{stem}/MCU_AT1.dat\n")
put("member_listing", "odd_paths", f"/{stem}/EIF.tbl\n{stem}//EIF.dat\n./x/EIF.tbl\nEIF.tbl\n{stem}/../EIF.dat\n")
put("member_listing", "long", f"{stem}/" + "A" * 700 + ".tbl\n")

# analysis_dump: byte 0 = EIF flag (bit 0) and table length low bits,
# byte 1 = table length / 4, then table, then data.
def dump_seed(eif, tbl, dat):
    n = len(tbl)
    return bytes([(1 if eif else 0) | ((n % 4) << 1), n // 4]) + tbl + dat

put("analysis_dump", "eif", dump_seed(True, table([(0x805080F0, 16), (0x805010D0, 16)]),
                                      values([1, 2, 3, 1 << 63])))
put("analysis_dump", "core", dump_seed(False, table([(0x80530C80, 8), (0x80418900, 24)]),
                                       values([0x0800000000000000, 0xFF, 0, 1])))
put("analysis_dump", "short_data", dump_seed(False, table([(0x80418900, 64)]), values([5])[:5]))
put("analysis_dump", "huge_count", dump_seed(False, struct.pack("<i", 0x7FFFFFFF) + struct.pack("<Ii", 0, -8), b""))

# analysis_info and recorder_info (the latter with a chunk-size byte first).
info = ("KR Board Name       : KR3-A100\nKR Board S/N        : K3A1000123\n"
        "KR Chip S/N         : C3X0004567\n    Bus ID          : 3b:00.0\n")
put("analysis_info", "full", info)
put("analysis_info", "blank_values", "KR Board Name :\nKR Board S/N ::: x\n    Bus ID : 3b\n")
put("analysis_info", "long", "KR Board Name : " + "N" * 1500 + "\n")
put("analysis_info", "crlf", info.replace("\n", "\r\n"))
put("recorder_info", "full", bytes([7]) + info.encode())
put("recorder_info", "empty_value", bytes([1]) + b"KR Board S/N :\n")
put("recorder_info", "slash", bytes([30]) + b"KR Board Name : A/B\nKR Chip S/N : X\n")
put("recorder_info", "long", bytes([63]) + b"KR Chip S/N : " + b"C" * 400 + b"\n")

# recorder_dump: unit index, read step, table length (2 bytes), ErrorCode
# (2 bytes), then table and data.
def rec_seed(unit, code, tbl, dat):
    return bytes([unit, 7]) + struct.pack("<HH", len(tbl), code) + tbl + dat

put("recorder_dump", "mcu", rec_seed(0, 0x50, table([(0x80600000, 256)]), values(range(1, 33))))
put("recorder_dump", "core", rec_seed(2, 0x03, table([(0x80418900, 128), (0x80530C80, 8)]), values([0xFFFF] * 17)))
put("recorder_dump", "cmn_dmu", rec_seed(3, 0x99, table([(0x80700000, 64)]), values([1 << 40] * 8)))
put("recorder_dump", "cut", rec_seed(5, 0x10, table([(0, 800)])[:10], values([7])))

# definition_table: the reader's output.
put("definition_table", "sample",
    "ATT0@EIA3@4@0x80500300@3@0x80530C80@4@SUM@CORE03 scalar processor error summary\n"
    "ATT0@EIA30A@5@0x80530C80@4@0x80418900@5@ERR@Scalar processor register file parity\n"
    "#ATT0@comment@1@0@0@0@0@X@y\n")
put("definition_table", "odd_numbers",
    "ATT0@ LONGNAME_LONGNAME_LONGNAME @-300@ +0X1g@999@-0x@ 64@A@" + "d" * 200 + "\n")
put("definition_table", "missing_fields", "ATT0@EIA3@4@0x80500300\n@@@@@@@@\n")
put("definition_table", "long_line", "ATT0@" + "@".join(["X" * 300] * 9) + "\n")

# fru_table
put("fru_table", "sample",
    "V3SPAZ5:1:CORE03 SP:SP-REGFILE-A:EIA30A.5 Scalar processor register file parity error (group A)\n"
    "# comment\n fruKR:0:KR card:KR3 board:Replace the KR card.\n")
put("fru_table", "wide", "CODE_LONGER_THAN_SIXTEEN:xy:" + "U" * 40 + ":" + "A" * 40 + ":" + "N" * 400 + "\n")
put("fru_table", "few_columns", "A:1\nB::\n::::\nC:1:unit:aux:note:extra\n")
put("fru_table", "nul", b"A:1:unit\x00x:aux:note\nB:1:u:a:n")

# event_name
put("event_name", "full", "KR0_231224153000_00012_CRCT_MCU_50")
put("event_name", "short", "KR0__00012")
put("event_name", "hex", "KR1_x_y_z_VCC_fFgz")
put("event_name", "dots", "KR0_.._#_.._LLC_..")

# viewer_rows
put("viewer_rows", "viewer", "231224153000,00012,C3X0004567,MCU3,X,01,00001000,0001,00000000,"
    "0000000000000000,0000000000000000,0000,0,5")
put("viewer_rows", "recorder", "231224153000,KR0,00012,C3X0004567,MCU3,X,01,00001000,0001,00000000,"
    "0000000000000000,0000000000000000,0000,1,128")
put("viewer_rows", "header", "DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT")
put("viewer_rows", "empties", ",,,,,,,,,,,,,-99999999999,+7,,")

# viewer_fleet: byte 0 = where the content is cut into two of the recorder's
# logs, then the content: rows of several cards, a change of chip, rows out of
# DATE order, texts the metrics must escape.
fleet_row = "%s,%s,00012,%s,MCU3,21,0C,005A5B5C,%s,00000000,0000000000000000,F0F1F2F3F4F5F6F7,0000,0,18\n"
fleet = ("DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n"
         + fleet_row % ("261216080421", "KR3", "OLD", "00E1")
         + fleet_row % ("261216080422", "KR3", "CHIP1", "00E1")
         + fleet_row % ("261216080423", "KR1", "C\"\\2", "\xff")
         + fleet_row % ("261216080424", "KR3", "CHIP1", "00E2"))
put("viewer_fleet", "two_logs", bytes([128]) + fleet.encode("latin-1"))
put("viewer_fleet", "out_of_order", bytes([100]) + (fleet_row % ("261216090000", "KR1", "X", "1")
                                                    + fleet_row % ("261216070000", "KR2", "X", "1")
                                                    + fleet_row % ("261216080000", "KR1", "Y", "1")).encode())

# backward_lines: block size byte, then a log.
put("backward_lines", "log", bytes([3]) + b"a,b\nccc\n\nlast")
put("backward_lines", "newlines", bytes([0]) + b"\n\n\n")
put("backward_lines", "long", bytes([31]) + b"x" * 100 + b"\ny\n")

# sealed_file: byte 0 even = raw bytes to verify; odd = tag length byte, tag,
# content, sealed with the fixed key and verified.
put("sealed_file", "seal_roundtrip", bytes([1, 8]) + b"BID_FILE" + b"ATT0@EIA3@4@0x80500300@3@0x80530C80@4@SUM@x\n")
put("sealed_file", "header_only", bytes([0]) + b"KRSEAL" + struct.pack("<HHI", 1, 1, 0x4B523301) + bytes(8)
    + struct.pack("<Q", 0) + bytes([8, 0, 0, 0]) + b"BID_FILE" + bytes(64))
put("sealed_file", "key_text", bytes([0]) + b"KRSEAL-ED25519-PUBLIC-KEY " + b"ab" * 32 + b"\n")
put("sealed_file", "empty_tag", bytes([3, 0]) + b"content")

# tar_capture: byte 0 sets the piece size, then an uncompressed tar stream.
import io
import tarfile


def tar_bytes(members, fmt=tarfile.GNU_FORMAT):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=fmt) as archive:
        for name, data in members:
            info = tarfile.TarInfo(name)
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))
    return out.getvalue()


plain = [("S/EIF.tbl", table([(0x805080F0, 16)])), ("S/EIF.dat", values([1, 2])), ("S/INFO.txt", b"KR Board Name : B\n")]
put("tar_capture", "plain", bytes([7]) + tar_bytes(plain))
put("tar_capture", "posix", bytes([13]) + tar_bytes(plain, tarfile.PAX_FORMAT))
put("tar_capture", "twice", bytes([1]) + tar_bytes(plain + [("S/EIF.dat", values([3]))]))
put("tar_capture", "other_spelling", bytes([5]) + tar_bytes(plain + [("./S/INFO.txt", b"x")]))
put("tar_capture", "cut", bytes([9]) + tar_bytes(plain)[:1300])

# scan_journal: the recorder's scan journal, whole, cut, and with a name
# that leads out of its folder.
journal_row = b"261216080421,KR0,00012,CHIP0001,MCU3,21,0C,005A5B5C,00E1,00000000,0000000000000000,F0F1F2F3F4F5F6F7,0000,0,18\n"
journal = (b"krlog-ecc-scan 1\nevent KR0_261216080421_00012_CRCT_MCU_53\ncsv BOARDA_1234_MCU_AT1.csv\n"
           b"offset 77\nlength %d\n" % len(journal_row)) + journal_row
put("scan_journal", "whole", journal)
put("scan_journal", "cut", journal[:60])
put("scan_journal", "outside", journal.replace(b"csv BOARDA", b"csv ../BOARDA"))
journal_body = journal[len(b"krlog-ecc-scan 1\n"):]
checked = b"krlog-ecc-scan 2\ncheck %08X\n" % zlib.crc32(journal_body) + journal_body
put("scan_journal", "checked", checked)
put("scan_journal", "checked_flipped", checked.replace(b"00012_CRCT", b"00013_CRCT"))

# ecc_thresholds: the scan's threshold file, good, with every kind of line,
# and with a fault in each place.
put("ecc_thresholds", "defaults", "# defaults\nMCU 10 1d\nLLC 10 1d\nCOREDP 5 1d\nCMNDP 5 1d\n"
    "VR 10 1d\nLTC 10 1d\nVCC 10 1d\n")
put("ecc_thresholds", "kinds", "\n  # x\nMCU\t3 3600\r\nLLC off\nVR 2 15m")
put("ecc_thresholds", "faults", "MCU 3 1h\nMCU 0 1h\nXYZ 1 1\nLLC 1 1w junk\n" + "x" * 250 + "\n")

# bucket_state: the scan's buckets, whole, with odd words, and damaged.
buckets = ("krlog-ecc-buckets 1\napplied KR1_261207101010_00061_CRCT_MCU_52 KR3-A100_K3A1000123_MCU_AT1.csv 77\n"
           "bucket KR3-A100_K3A1000123_MCU_AT1.csv MCU2 10 07 00012A40 005C 86400 864000 1796638210 0\n")
put("bucket_state", "whole", buckets)
put("bucket_state", "odd_words", "krlog-ecc-buckets 1\nbucket B%20d_1%25_VR_AT1.csv - %2D %01%0A A%FF %252D 60 0 0 1\n")
put("bucket_state", "cut", buckets[:150])

# history_document: the analyser's documents as the scan stores them: a
# result with a 25/75 split, a short result, a failed analysis, and damaged
# ones (cut, not an object, texts with terminal controls).
result_doc = ('{\n  "schemaVersion": 1,\n  "logNumber": "00012",\n  "card": {"number": "1", "boardName": "KR3",'
              ' "serialNumber": "SN0001", "busId": "0000:3b:00.0"},\n  "event": {"time": "170102,12:34:56",'
              ' "category": "ERR_PCIE", "errorCode": "01", "status": "ST=0000", "titles": {"console":'
              ' "ERROR PCIE [PCIE01]", "syslog": "ERROR PCIE [01]"}},\n  "errorBitCount": 1,\n  "rootCauses": [],\n'
              '  "faultCodes": ["PCIE01", "fruKR"],\n  "suspects": {"split": "25/75", "units": [{"unit": "KR",'
              ' "percent": 25, "name": "KR card", "serialNumber": "SN0001", "busId": "0000:3b:00.0"}],'
              ' "host": {"unit": "KH", "percent": 75, "name": "host"}},\n  "notes": [{"kind": "advice",'
              ' "text": "Please check LED."}],\n  "notices": []\n}\n')
put("history_document", "result", result_doc)
put("history_document", "short", '{"schemaVersion":1,"logNumber":"00013","card":{"number":"0"},"event":{"time":'
    '"170102,00:00:01","eventName":"ERROR_CORE(03)","status":"ST=0002","titles":{"console":"","syslog":""}},'
    '"notes":[{"kind":"precedingLog","text":"Please refer to the preceding log."}],"notices":[]}\n')
put("history_document", "failed", '{\n  "schemaVersion": 1,\n  "logNumber": "00099",\n  "error": {\n    "kind":'
    ' "logNumberMissing",\n    "text": "Error : Not found log number in the log summary file.",\n'
    '    "exitStatus": 1\n  }\n}\n')
put("history_document", "cut", result_doc[:200])
put("history_document", "controls", '{"card":{"number":"1\\u001b[2J","serialNumber":"SN\\u007f\\u009b\\u0000"},'
    '"event":{"titles":{"console":"\x7f\xc2\x9b\t"}},"suspects":{"units":[{"unit":"K\\nR","percent":100}]}}')
put("history_document", "not_utf8", b'170102,12:34:56\x1b\xff\x9b' + b'{"card":{"serialNumber":"\xff"}}')
