// Starts kestrine-mcp with a relative project path that passes through "..", changes a
// document on disk as another program would between two calls, and checks through the
// reference MCP client that the server reads the new text and never writes the old one back.
// Usage: node outsideedits.mjs <kestrine-mcp binary> <fixture project folder>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [binary, fixture] = process.argv.slice(2);
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-outside-'));
const project = join(scratch, 'project');
cpSync(fixture, project, { recursive: true });
mkdirSync(join(scratch, 'elsewhere'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

const letters = join(project, 'objects', '3f6d2a10-5b7c-4e8a-9c1d-0a1b2c3d4e5f.json');
const transport = new StdioClientTransport({
  command: binary, args: ['elsewhere/../project'], cwd: scratch, stderr: 'pipe',
  env: isolatedEnvironment(scratch),
});
const client = new Client({ name: 'kestrine-test-client', version: '1.0.0' });
await client.connect(transport);
const text = (result) => result.content.map((part) => part.text).join('');
const call = async (name, args) => {
  const result = await client.callTool({ name, arguments: args });
  assert.ok(!result.isError, `${name} failed: ${text(result)}`);
  return text(result);
};

let passed = 0;
for (const round of [1, 2, 3]) {
  await call('get_document', { title: 'Letters' });
  // Another program (a text editor, a sync tool) rewrites the document between two calls.
  const object = JSON.parse(readFileSync(letters, 'utf8'));
  object.body = `Written by another program, round ${round}.`;
  writeFileSync(letters, JSON.stringify(object, null, 4) + '\n');

  assert.match(await call('get_document', { title: 'Letters' }), new RegExp(`round ${round}`));
  await call('create_document', { title: `Chapter ${round}`, body: 'New text.' });
  assert.equal(JSON.parse(readFileSync(letters, 'utf8')).body,
    `Written by another program, round ${round}.`, 'the outside edit was written over');
  ++passed;
}

await client.close();
console.log(`mcp client outside edits: ${passed} passed, 0 failed`);
