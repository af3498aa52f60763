"""The bulk INSERT of bench/sqlwriting.cpp's rows, written by sqlglot for SQLite (text only, no database).
Prints one JSON line with the statement's length and the time to write it."""
import datetime
import json
import sys
import time

import sqlglot
from sqlglot import exp

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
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
    return exp.Insert(this=target, expression=exp.values(data)).sql(dialect="sqlite")


text = write()  # warm-up
times = []
started = time.perf_counter()
while len(times) < 3 or (len(times) < 10 and time.perf_counter() - started < 5):
    t0 = time.perf_counter()
    text = write()
    times.append(time.perf_counter() - t0)
times.sort()
seconds = times[len(times) // 2]
print(json.dumps({
    "peer": "sqlglot %s (sqlite dialect, Python %d.%d)" % (sqlglot.__version__, *sys.version_info[:2]),
    "rows": rows, "chars": len(text), "seconds": seconds, "chars_per_second": len(text) / seconds,
    "rows_per_second": rows / seconds, "sample": text[:160],
}, ensure_ascii=False))
