// The first calls of an agent through the reference MCP client, right after the server opened
// a project of many texts (written here, about five megabytes): an entity is read at once, in
// the reply's usual shape (one text part, no error), its mentions line exact or saying plainly
// that they are not counted yet, and exact once counted.
// Usage: node firstcalls.mjs <kestrine-mcp binary>
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { isolatedEnvironment } from './isolated.mjs';

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const [binary] = process.argv.slice(2);
const scratch = mkdtempSync(join(tmpdir(), 'kestrine-mcp-firstcalls-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
const project = join(scratch, 'novel');
mkdirSync(join(project, 'objects'), { recursive: true });
writeFileSync(join(project, 'project.json'), '{}');
const id = (n) => `30000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
const write = (object) =>
  writeFileSync(join(project, 'objects', `${object.id}.json`), JSON.stringify(object));
write({ id: id(1), type: 'entity', name: 'Aldric', aliases: ['The Grey'], categoryId: '' });
const filler = 'The road went on under the rain. '.repeat(2000);
for (let i = 0; i < 80; ++i) {
  write({
    id: id(100 + i), type: 'document', kind: 'prose', title: `Chapter ${i}`,
    body: i === 40 ? `${filler}The grey one, Aldric, waited.${filler}` : filler,
    parentId: '', sortIndex: i,
  });
}

const transport = new StdioClientTransport({
  command: binary, args: [project], stderr: 'pipe', env: isolatedEnvironment(scratch),
});
const client = new Client({ name: 'kestrine-test-client', version: '1.0.0' });
await client.connect(transport);

const heading = '# Aldric (uncategorized)\nAliases: The Grey\n';
const notCounted = "Mentioned in: not counted yet (the project's texts are still being read " +
  'since it opened; ask again in a moment).';
const counted = 'Mentioned in: Chapter 40.';
async function readEntity() {
  const result = await client.callTool({ name: 'get_entity', arguments: { name: 'the grey' } });
  assert.ok(!result.isError, JSON.stringify(result));
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
}

const first = await readEntity();
assert.ok([heading + notCounted, heading + counted].includes(first), first);
// Asked again until counted; no answer in between gives a count.
let read = first;
for (let attempt = 0; attempt < 3000 && read === heading + notCounted; ++attempt) {
  await sleep(20);
  read = await readEntity();
}
assert.equal(read, heading + counted);
await client.close();
