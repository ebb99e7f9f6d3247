// An agent whose client starts the server through the run script, as a client's configuration
// may ("scripts/run mcp PATH"), reads nothing but the server's messages on standard output:
// what the setup and the build print goes to standard error.
// Usage: node runscript.mjs <scripts/run> <build folder> <fixture project folder>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [script, build, fixture] = process.argv.slice(2);
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-runscript-'));
const project = join(scratch, 'project');
cpSync(fixture, project, { recursive: true });
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

const transport = new StdioClientTransport({
  command: script,
  args: ['mcp', project],
  stderr: 'pipe',
  env: { ...isolatedEnvironment(scratch), KS_BUILD_DIR: build },
});
let diagnostics = '';
transport.stderr.on('data', (chunk) => { diagnostics += chunk; });
// A line on standard output that is no JSON-RPC message reaches the client as an error.
const errors = [];
const client = new Client({ name: 'kestrine-test-client', version: '1.0.0' });
client.onerror = (error) => errors.push(String(error));
await client.connect(transport);

assert.equal(client.getServerVersion().name, 'kestrine');
const { tools } = await client.listTools();
assert.ok(tools.some((tool) => tool.name === 'get_recent_changes'), 'the server answers');
await client.close();

assert.deepEqual(errors, [], `standard output held more than messages; standard error:\n${diagnostics}`);
assert.match(diagnostics, /ninja|Building|Linking/, 'the build said what it did on standard error');
