"""The bulk INSERT of bench/sqlwriting.cpp's rows, written by sqlglot (text only, no database) in the dialect
named on the command line. Prints one JSON line: the statement's length and, for each timed run, its
wall-clock and CPU seconds (the same two clocks run.sh reads from the C++ benchmark)."""
import datetime
import json
import sys
import time

import sqlglot
from sqlglot import exp

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
dialect = sys.argv[2] if len(sys.argv) > 2 else "sqlite"
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
columns = ["id", "name", "amount", "qty", "day", "ts", "flag", "note"]
start = datetime.date(2000, 1, 1)
data = []
for i in range(rows):
    day = (start + datetime.timedelta(days=i % 9000)).isoformat()
    secs = i * 37 % 86400
    data.append((
        i + 1,
        ("O'Neil " if i % 7 == 0 else "Zoë " if i % 13 == 0 else "user ") + str(i),
        i / 7.0 - 1000,
        i * 7919 % 100000 - 50000,
        day,
        "%s %02d:%02d:%02d" % (day, secs // 3600, secs // 60 % 60, secs % 60),
        i % 3 == 0,
        None if i % 5 == 0 else "note " + str(i % 1000),
    ))


def write():
    target = exp.Schema(this=exp.to_table("t"), expressions=[exp.to_identifier(c, quoted=True) for c in columns])
    return exp.Insert(this=target, expression=exp.values(data)).sql(dialect=dialect)


text = write()  # warm-up
wall, cpu = [], []
for _ in range(runs):
    c0, t0 = time.process_time(), time.perf_counter()
    text = write()
    wall.append(time.perf_counter() - t0)
    cpu.append(time.process_time() - c0)
print(json.dumps({
    "peer": "sqlglot %s (%s, Python %d.%d)" % (sqlglot.__version__, dialect, *sys.version_info[:2]),
    "rows": rows, "chars": len(text), "wall": wall, "cpu": cpu, "sample": text[:160],
}, ensure_ascii=False))
