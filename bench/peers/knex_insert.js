// The bulk INSERT of bench/sqlwriting.cpp's 100,000 rows, written by knex (text only, no database), for the
// client named on the command line. Prints one JSON line: the statement's length and, for each timed run,
// its wall-clock and CPU seconds (the same two clocks run.sh reads from the C++ benchmark). A fourth argument
// names a file that receives the statement (bench/peers/pg_load.sh runs it on PostgreSQL).
'use strict';
const client = process.argv[3] || 'sqlite3';
const runs = Number(process.argv[4] || 7);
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
const wall = [], cpu = [];
for (let run = 0; run < runs; ++run) {
    const c0 = process.cpuUsage();
    const t0 = process.hrtime.bigint();
    text = write();
    wall.push(Number(process.hrtime.bigint() - t0) / 1e9);
    const c = process.cpuUsage(c0);
    cpu.push((c.user + c.system) / 1e6);
}
if (process.argv[5]) require('fs').writeFileSync(process.argv[5], text);
console.log(JSON.stringify({
    peer: `knex ${require('knex/package.json').version} (${client}, Node ${process.version})`,
    rows, chars: text.length, wall, cpu, sample: text.slice(0, 160),
}));
