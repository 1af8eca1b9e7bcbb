#!/usr/bin/env python3
"""Writes a log summary of N events and an archive for each into a folder.

    make_event_burst.py SAMPLE_FOLDER OUTPUT_FOLDER N [FIRST]

Every event is the sample event 12 (its archive in SAMPLE_FOLDER, as
make_sample_logs.sh writes it) under log number i (FIRST, default 0, to
FIRST+N-1, five digits), one second apart from 2026-12-01: the archive's name
and its members' folder carry the event's time and number, as the host writes
them, and each archive's time is its event's. The summary lines are appended to OUTPUT_FOLDER/log_summary and name
OUTPUT_FOLDER as the data folder.
"""
import bz2
import datetime
import glob
import io
import os
import sys
import tarfile


def main():
    sample_folder, output, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    first = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    (sample,) = glob.glob(os.path.join(sample_folder, "KR1_*_00012_ERR_CORE_03.tbz2"))
    stem = os.path.basename(sample)[: -len(".tbz2")]
    members = []
    with tarfile.open(sample, "r:bz2") as archive:
        for member in archive.getmembers():
            if member.isfile():
                members.append((member.name[len(stem) + 1:], archive.extractfile(member).read()))
    start = datetime.datetime(2026, 12, 1, 0, 0, 0)
    with open(os.path.join(output, "log_summary"), "a") as summary:
        for i in range(first, first + count):
            when = start + datetime.timedelta(seconds=i)
            number = "%05d" % i
            event_stem = "KR1_%s_%s_ERR_CORE_03" % (when.strftime("%y%m%d%H%M%S"), number)
            raw = io.BytesIO()
            with tarfile.open(fileobj=raw, mode="w", format=tarfile.GNU_FORMAT) as packed:
                folder = tarfile.TarInfo(event_stem)
                folder.type, folder.mode = tarfile.DIRTYPE, 0o755
                packed.addfile(folder)
                for name, data in members:
                    info = tarfile.TarInfo(event_stem + "/" + name)
                    info.size, info.mode = len(data), 0o644
                    packed.addfile(info, io.BytesIO(data))
            path = os.path.join(output, event_stem + ".tbz2")
            with open(path, "wb") as out:
                out.write(bz2.compress(raw.getvalue(), 9))
            # Written when the event happened, as the host writes it.
            stamp = when.replace(tzinfo=datetime.timezone.utc).timestamp()
            os.utime(path, (stamp, stamp))
            summary.write("%s %s 1 ERROR_CORE(03) ST=0000 %s\n" % (when.strftime("%y%m%d-%H%M%S"), number, output))


if __name__ == "__main__":
    main()
