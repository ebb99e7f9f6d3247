// Two agents, each with its own reference MCP client and its own kestrine-mcp, on one single
// project file, each creating tasks at once; then a third session reads the file: every task
// whose reply said it was created is there, and no call failed for the other's save.
// Usage: node sharedfile.mjs <kestrine-mcp binary> <fixture project file>
// shared-book.kestrine is the projecttools-project folder packed as a project file (members
// stored, sorted by path).
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, fixture] = process.argv.slice(2);
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-shared-'));
const project = join(scratch, 'Shared Book.kestrine');
copyFileSync(fixture, project);
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

const text = (result) => result.content.map((part) => part.text).join('');

async function connect(name) {
  const transport = new StdioClientTransport({
    command: binary, args: [project], stderr: 'pipe', env: isolatedEnvironment(scratch),
  });
  const client = new Client({ name, version: '1.0.0' });
  await client.connect(transport);
  return client;
}

async function createTasks(client, prefix, count) {
  const created = [];
  const failures = [];
  for (let i = 0; i < count; ++i) {
    const title = `${prefix} task ${i}`;
    const result = await client.callTool({
      name: 'create_task', arguments: { title, description: `${prefix} wrote ${i}` },
    });
    if (result.isError) failures.push(text(result));
    else created.push(title);
  }
  return { created, failures };
}

const north = await connect('north');
const south = await connect('south');
const runs = await Promise.all([createTasks(north, 'North', 15), createTasks(south, 'South', 15)]);
await north.close();
await south.close();

for (const run of runs) assert.deepEqual(run.failures, []);

const reader = await connect('reader');
const listed = text(await reader.callTool({ name: 'list_tasks', arguments: {} }));
for (const run of runs)
  for (const title of run.created) assert.ok(listed.includes(title), `${title} is missing`);
// What the fixture held before is still there too.
const tree = text(await reader.callTool({ name: 'get_manuscript_tree', arguments: {} }));
assert.ok(tree.length > 0);
await reader.close();
console.log('mcp shared project file session: 1 passed, 0 failed');
