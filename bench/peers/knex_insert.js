// The bulk INSERT of bench/sqlwriting.cpp's 100,000 rows, written by knex for SQLite (text only, no
// database). Prints one JSON line with the statement's length and the time to write it; a third argument
// names a file that receives the statement (bench/peers/pg_load.sh runs it on PostgreSQL).
'use strict';
const client = process.argv[3] || 'sqlite3';
const knex = require('knex')({ client, useNullAsDefault: true });

const rows = Number(process.argv[2] || 100000);
const pad = (n, w = 2) => String(n).padStart(w, '0');
const data = [];
for (let i = 0; i < rows; ++i) {
    const day = new Date(Date.UTC(2000, 0, 1) + (i % 9000) * 86400000);
    const dayText = `${day.getUTCFullYear()}-${pad(day.getUTCMonth() + 1)}-${pad(day.getUTCDate())}`;
    const secs = (i * 37) % 86400;
    data.push({
        id: i + 1,
        name: (i % 7 === 0 ? "O'Neil " : i % 13 === 0 ? 'Zoë ' : 'user ') + i,
        amount: i / 7.0 - 1000,
        qty: ((i * 7919) % 100000) - 50000,
        day: dayText,
        ts: `${dayText} ${pad(Math.floor(secs / 3600))}:${pad(Math.floor(secs / 60) % 60)}:${pad(secs % 60)}`,
        flag: i % 3 === 0,
        note: i % 5 === 0 ? null : 'note ' + (i % 1000),
    });
}

const write = () => knex('t').insert(data).toString();
let text = write(); // warm-up
const times = [];
const started = process.hrtime.bigint();
while (times.length < 3 || (times.length < 10 && Number(process.hrtime.bigint() - started) < 5e9)) {
    const t0 = process.hrtime.bigint();
    text = write();
    times.push(Number(process.hrtime.bigint() - t0) / 1e9);
}
times.sort((a, b) => a - b);
if (process.argv[4]) require('fs').writeFileSync(process.argv[4], text);
const seconds = times[Math.floor(times.length / 2)];
console.log(JSON.stringify({
    peer: `knex ${require('knex/package.json').version} (${client} dialect, Node ${process.version})`,
    rows, chars: text.length, seconds, chars_per_second: text.length / seconds, rows_per_second: rows / seconds,
    sample: text.slice(0, 160),
}));
