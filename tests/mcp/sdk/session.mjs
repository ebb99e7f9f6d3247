// Connects to kestrine-mcp with the reference MCP client over standard input and output,
// lists the tools and calls them. Usage: node session.mjs <kestrine-mcp binary> <fixture project folder>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, fixture] = process.argv.slice(2);
// Work on a copy: the server saves into the project it serves.
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-client-'));
const project = join(scratch, 'project');
cpSync(fixture, project, { recursive: true });
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
const transport = new StdioClientTransport({
  command: binary, args: [project], stderr: 'pipe', env: isolatedEnvironment(scratch),
});
const client = new Client({ name: 'kestrine-test-client', version: '1.0.0' });
await client.connect(transport);

const text = (result) => result.content.map((part) => part.text).join('');

assert.equal(client.getServerVersion().name, 'kestrine');
assert.match(client.getInstructions(), /operates one Kestrine project/);

const { tools } = await client.listTools();
const names = tools.map((tool) => tool.name);
for (const name of ['save_project', 'undo_last', 'get_recent_changes', 'backup_project'])
  assert.ok(names.includes(name), `tools/list lacks ${name}`);

let result = await client.callTool({ name: 'get_recent_changes', arguments: {} });
assert.equal(text(result), 'No changes this session.');
assert.ok(!result.isError);

result = await client.callTool({ name: 'undo_last', arguments: {} });
assert.equal(text(result), 'Nothing to undo.');
assert.equal(result.isError, true);

result = await client.callTool({ name: 'save_project', arguments: {} });
assert.equal(text(result), 'Project saved.');

result = await client.callTool({ name: 'backup_project', arguments: {} });
assert.match(text(result), /^Backed up the project to .*\.ksbackup\.( Pruned \d+ older backup\(s\)\.)?$/);

await client.close();
console.log('mcp client session: 1 passed, 0 failed');
