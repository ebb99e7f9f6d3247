<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>QObject</name>
        <message>
            <source>Capture</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Capture Quote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select the quote from page %1 (or edit the text), then choose Capture.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>SampleProject</name>
        <message>
            <source>Could not create the sample project file.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::app::HttpExchange</name>
        <message>
            <source>A request header holds a line break, so the request was not sent.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Error transferring %1 - server replied: %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Only http and https addresses can be requested: %1</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>The request timed out: the server sent nothing for %n second(s).</source>
            <translation>
                <numerusform>The request timed out: the server sent nothing for %n second.</numerusform>
                <numerusform>The request timed out: the server sent nothing for %n seconds.</numerusform>
            </translation>
        </message>
        <message>
            <source>The server closed the connection before its answer was complete.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The server redirected the request too many times.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The server's answer is not valid HTTP.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::app::RedirectRefusal</name>
        <message>
            <source>The server redirected the request to another server, %1; the redirect was not followed.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The server redirected the request to another server; the redirect was not followed.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::app::SpreadsheetLimits</name>
        <message>
            <source>A spreadsheet holds at most %1 rows and %2 columns; </source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The spreadsheet would take a file of %1, larger than the %2 a project file may be, and could not be opened again. Split it into smaller sheets.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::AgendaPanel</name>
        <message>
            <source>Delete Task</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this task? This cannot be redone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Task…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Go to Linked Object</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Later</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Nothing due — you're all caught up.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Overdue</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This week</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Today</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::AiChatPanel</name>
        <message>
            <source>AI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI Error</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI Not Configured</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Allow the assistant to make changes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ask the AI…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Cancel</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Cancelled.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Configure an AI provider in AI ▸ AI Settings first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Persona:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Send</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start a new conversation</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stop the request under way</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The AI persona (voice/role) for this conversation</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Type a message and press Enter to chat with your AI provider</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>When on, the assistant can create and edit entities, documents, timeline events, and spreadsheets in this project. Every request applies as one undoable step.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>You</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>changed</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::AiController</name>
        <message>
            <source>

— Tools used —
</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1  (%2% match)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 with AI…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Apply AI Command…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Build World Index</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Find Similar Entities…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Generate Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(untitled event)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI &amp;Settings…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI Error</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI Not Configured</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI Token Budget Reached</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI Token Usage</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add more prose elsewhere in the manuscript to compare the voice against.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add, edit, or remove AI personas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add, edit, or remove reusable AI commands — named instructions you can apply to a selection, batch across documents, or chain</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Added %1 entities to the Codex.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Agent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Agent Answer</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Answering</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Applied %1 drafted fields to “%2”.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply AI Command</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply Selected</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply one of your saved AI commands to the selected text, replacing it with the result</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>As&amp;k Your World…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ask Your World</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ask a question about your world:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ask a question answered from the most relevant Codex entities (semantic retrieval)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ask an A&amp;gent…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ask an Agent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ask the AI agent a question about your world:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Assistant changes applied — one Undo reverts them.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Audio (*.mp3 *.wav *.opus)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Autonomous (don't ask)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Batch AI Co&amp;mmand…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Batch AI Command</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Batch Results — %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Brainstorm</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Brainstorm ideas about:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Brainstorming</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Brainstorm…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Budget: %1 tokens.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Budget: none (unlimited).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Build World Index</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Building world index…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Check Consistency</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Check Voice Consistency</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Checking consistency</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Checking voice</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Codex: %1 categories, %2 entities.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Command Chain</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Command Chain Result</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Command:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Configure an AI provider and open a project before using act mode.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Configure your AI provider — endpoint, API key, and model</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Consistency Check</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Continuation</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Continue Writing</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Continuing</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Conversion Report</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Conversion report — %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert a &amp;Folder with AI…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert a Folder with AI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert an entire folder of files into this project with your AI provider — entities, timeline, sheets, media, and more</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert folder with AI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert folder: codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert folder: documents</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert folder: game tools</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert folder: media and sources</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert folder: planning</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert folder: spreadsheets</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert folder: timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Converting '%1' with AI…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not save the generated speech.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create Selected</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Describe the image to generate:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Draft Details with AI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Draft Details with AI…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Draft entity details</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Drafted Details for “%1”</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Drafting details</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Embed your Codex entities for semantic search (needs an embeddings endpoint in AI Settings)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Embeddings Not Configured</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities matching “%1”:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities most similar to “%1”:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find Similar Entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find codex entities by meaning or mood:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find the Codex entities most semantically similar to the selected one (needs a built World Index)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Folder converted — each stage is its own Undo step.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Folder converted — one Undo takes it all back.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>GM</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate &amp;Codex from Manuscript…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate &amp;Speech…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate Codex from Manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate Speech</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate an image from a description and insert it (needs an image endpoint in AI Settings)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate codex from manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generating image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generating speech…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>How should it be rewritten?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>How should the conversion run?

Supervised asks you about each ambiguous file (a PDF, a map image) before deciding. Autonomous decides everything itself and reports what it did.

Autonomous: one Undo takes the whole conversion back. Supervised: each stage you accept is one Undo step.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ideas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Image Generation Not Configured</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Indexed %n codex entity(s) for semantic search.</source>
            <translation>
                <numerusform>Indexed %n codex entity for semantic search.</numerusform>
                <numerusform>Indexed %n codex entities for semantic search.</numerusform>
            </translation>
        </message>
        <message>
            <source>Let AI read your manuscript and propose the worldbuilding entities it mentions but your Codex is missing — review the suggestions and add the ones you want</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Let an AI agent look things up in your Codex (via tools) to answer a question</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage &amp;Personas…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage AI &amp;Commands…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Entities from the Manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No AI provider is configured yet. Open AI Settings now?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No audio was returned.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No embedding was returned for the query.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No embedding was returned for the question.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No embeddings endpoint is configured. Open AI Settings now?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No entities matched “%1”.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No image endpoint is configured. Open AI Settings now?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No semantically similar entities were found.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No speech endpoint is configured. Open AI Settings now?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Other</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Read the selected text (or whole document) aloud with AI and save the audio (needs a speech endpoint in AI Settings)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reading the manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Review cancelled — nothing was applied.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rewrite</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rewrite Selection…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rewriting</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Run Command C&amp;hain…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Run Command Chain</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Run one AI command over several documents at once and review the per-document results</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Run several AI commands in sequence over the selection, each command's output feeding the next</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Running '%1' over %2 documents…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Running a chain of %1 commands…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Speech Audio</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save conversion report</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved the generated speech.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Se&amp;mantic Search…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Search your Codex by meaning or mood — type a phrase and find the most semantically related entities (needs a built World Index)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Searching your world…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select a codex entity first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select the details to apply:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select the entities to add to your Codex:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select the text to apply the command to first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select the text to rewrite first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Semantic Search</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show the AI tokens spent this session against your budget, and reset the counter</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Similar Entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Suggesting a fix</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Summarize</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Summarizing</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Summary</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Supervised (ask me)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The AI did not propose any new entities.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The AI did not return any details to add.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The agent is working…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The assistant is still applying a previous request. Try again when it finishes.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The assistant is working…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The generated image could not be retrieved.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The project was closed while the assistant was working, so the request was abandoned.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The world index does not yet cover this entity. Build it now (embeds your codex entities)?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The world index is empty. Build it now (embeds your codex entities)?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There are no codex entities to index yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There are no documents with text to run a command on.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There is no manuscript text to read yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There is no text to run the chain on.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There is no text to speak. Select some text, or open a document.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This session has used %1 AI tokens, passing your budget of %2. Raise or clear the budget in AI ▸ Settings, or reset the counter from AI ▸ Token Usage.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This session's AI token usage:

Prompt: %1
Completion: %2
Total: %3

%4

Reset the counter?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline Fix</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Token &amp;Usage…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Voice Consistency</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Voice Generation Not Configured</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>World Index</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>World: %1 sources, %2 tasks, %3 plot threads, %4 languages, %5 stat blocks, %6 roll tables, %7 maps, %8 media.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Writing: %1 documents (%2 GM-restricted), %3 events, %4 eras, %5 spreadsheets.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>[error] %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>at %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>lasts %1 min</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>starts at minute %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>this document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>with %1</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::AiSettingsDialog</name>
        <message>
            <source>AI Settings</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::AiSettingsWidget</name>
        <message>
            <source> tokens</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A cap on tokens spent per session (all AI features combined). 0 means no limit; you get a warning once a session's usage passes it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>API key</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Default sampling temperature: 0 is focused and deterministic, higher is more varied.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Embeddings URL</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Embeddings model</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Endpoint URL</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Image URL</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Image model</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kestrine connects only to the provider you choose here. A cloud endpoint sends the text you ask about off this device, so use one you trust for sensitive work -- or point this at a local server to keep everything on your machine.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Model</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No system keychain is available on this computer, so the API key is kept only until Kestrine closes: enter it again after a restart. It is never written to a file.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Optional: an OpenAI-compatible embeddings URL. Set it (and a model) to enable semantic codex retrieval; the API key above is reused. Leave empty to keep embeddings features off.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Optional: an OpenAI-compatible image-generation URL. Set it (and a model) to enable image generation; the API key above is reused. Leave empty to keep image features off.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Optional: an OpenAI-compatible text-to-speech URL. Set it (and a model) to enable voice generation; the API key above is reused. Leave empty to keep voice features off.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reading the key from the system keychain…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Redact codex names before sending to a cloud endpoint</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Session token budget</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Speech URL</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Speech model</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Speech voice</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Temperature</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The OpenAI-compatible chat-completions URL of your provider (a hosted API or a local server such as Ollama or llama.cpp).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The embeddings model to request, e.g. text-embedding-3-small.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The image model to request, e.g. gpt-image-1 or dall-e-3.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The model name to request, e.g. gpt-4o-mini or a local model id.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The speech model to request, e.g. tts-1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The voice to use, e.g. alloy. Leave empty for the provider's default.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>When on, entity names from your Codex are replaced with placeholders before a request to a cloud (non-local) endpoint, and restored in the reply, so they are not sent off-device. This reduces the model's context.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your provider API key, sent as a Bearer token. Stored on this computer only, never in the project. Leave empty for a local server needing none.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::AnnotationView</name>
        <message>
            <source>Delete Annotation</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::BatchCommandDialog</name>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Batch AI Command</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Command to run on each selected document:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Documents:</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::BeatSheetPanel</name>
        <message>
            <source>%1 of %2 beats filled</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1%</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(no structure)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Assign Current Scene</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Beat</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No structure template applied. Choose one above.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Scene</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Scene</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select a scene, then assign it to a beat.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Structure:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Target</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The story-structure template to plot against</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This scene: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>— unassigned —</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::BoardsController</name>
        <message>
            <source>Captured a quote from page %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Task</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open PD&amp;F…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open PDF</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open a PDF document in the PDF reader</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PDF</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PDF documents (*.pdf)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Quote from %1, p. %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Task for Document…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Task for Entity…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Task title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The source's file “%1” is not inside the project folder, so it is not opened.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>p. %1</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CalendarDialog</name>
        <message>
            <source>A calendar needs at least one month.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A calendar needs at least one weekday.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply the new calendar?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Days</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Define this world's calendar: its era, its months (each with a length), and its weekday cycle. Dates on the timeline use these.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Calendar</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Era name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Every month needs a length of at least one day.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Every month needs a name.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>For example, “%1” moves from %2 to %3.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Month</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Months:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Down</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Up</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Day</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Month</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The months add up to %1 days; a year can hold at most %2 days, or its dates could not be stored exactly. Shorten some months.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>This calendar changes the dates of %n event(s). Events keep their moment in time, which the new months read as another date.</source>
            <translation>
                <numerusform>This calendar changes the date of %n event. Events keep their moment in time, which the new months read as another date.</numerusform>
                <numerusform>This calendar changes the dates of %n events. Events keep their moment in time, which the new months read as another date.</numerusform>
            </translation>
        </message>
        <message>
            <source>Weekdays (the first is the epoch day's weekday):</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>e.g. CE, Third Age (optional)</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CalendarText</name>
        <message>
            <source>%1 %2, Year %3</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CanvasPanel</name>
        <message>
            <source>(missing object)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A short summary (optional)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Card</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Card…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Existing Item</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add a card: write a new note, or place an existing item</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Canvas title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Card title</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose which research canvas is shown</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Connect</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Connect Selected Cards</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create a new research canvas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create or select a canvas first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Canvas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the canvas "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the current canvas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Drag cards to arrange them; double-click a card to open it; right-click for actions</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Filter by name…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Link the two selected cards</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Canvas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Canvas…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Nothing else in the project to add yet — write a note on the other tab.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Selection</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Canvas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Card</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Card…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename the current canvas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select exactly two cards to connect.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Summary</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Write a Note</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ChartEditorDialog</name>
        <message>
            <source>Add Category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Series</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Area</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bar</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Category %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Category axis:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Chart</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kind:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Line</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Pie</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Series</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Series %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Series \ Category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Value axis:</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ChartsPanel</name>
        <message>
            <source>Chart name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Chart</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the chart "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Chart…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Chart</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Chart…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No charts yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select or create a chart.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your charts. Select one to view it, or double-click to edit it.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CitationPickerDialog</name>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Citation</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Page:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Source:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Style:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>page, optional (e.g. 42)</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CodexController</name>
        <message>
            <source>"%1" is not a number.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 (copy)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Category for "%1":</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Category name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Category…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create a category first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Define the readerships you can hide or show content for</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete “%1”? Edit › Undo will restore it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete “%1”? Its entities move up to the parent. Edit › Undo will restore it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Draft Details with AI…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Duplicate Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Tags…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity from Template…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Everyone (author view)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Field label:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Field type:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Field…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find Similar…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mana&amp;ge Audiences…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Entity Templates…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Merge Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Merge Entity Into…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Merge Into…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>More ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Category…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Entity from Template</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Entity from Template…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Entity…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Field</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Field…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Subcategory</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Subcategory…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Task for Entity…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Only an entity in this project can be merged; a library entity is read-only here.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Only an entity in this project can be split; a library entity is read-only here.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Preview the codex and manuscript as a chosen audience sees them</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Record Value</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Category…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Entity…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Entity as Template…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Template</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Template…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved entity template "%1".</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Split Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Split Entity…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Split…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>State Over Time…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Subcategory name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Subcategory…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tags…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Template name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Template:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There are no entity templates yet. Select an entity and choose "Save Entity as Template…" to create one.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Toggle Pin</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Value for "%1" at %2:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>View as:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Visibility…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your worldbuilding codex: categories and entities. Right-click for actions; F2 renames, Del deletes.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>this category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>this entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1” lies %2 levels deep, as deep as the codex goes: no category can be made below it.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CodexInspector</name>
        <message>
            <source>%1 (%2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — cover</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(missing image)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>+ Add Field</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>+ Add Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add gallery image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Aliases</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Comma-separated, e.g. Wayfarer, Thornvale</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>From a mounted library — read-only.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>From a read/write library — edits save back to it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Gallery</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Image:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All Files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Image File…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lifespan…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Link Existing Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Link Existing Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mentioned in</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mentions</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Left</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Right</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move field down</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move field up</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No entity selected.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No other project images are available. Import one instead.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open the referenced entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove field</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove from Gallery</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project first so images can be stored in its assets folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set as Cover</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This category defines no fields.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>— none —</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CommandChainDialog</name>
        <message>
            <source>Check the commands to run, in order (use Move Up/Down to reorder):</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move &amp;Down</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move &amp;Up</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Run Command Chain</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CommandPalette</name>
        <message>
            <source>All</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Documents</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Quick Open</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Search</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved searches…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Search documents and entities…</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CommentsPanel</name>
        <message>
            <source>  (%1 open)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1%2 · %3 — %4</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(deleted object)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Comment</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Comment…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Comment… — add a comment on the selected object</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Comment</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Comment on:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Comment:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Comment</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete comment thread</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this comment and its replies? This cannot be redone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Comment</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Include resolved threads in the list</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No comments yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Object</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reopen</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reply</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reply:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reply…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Resolve</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show resolved</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There are no documents or entities to comment on yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>You</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>[resolved] </source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CompareTimelinesDialog</name>
        <message>
            <source>%1 moved · %2 only in the first · %3 only in the second</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add a second timeline to compare.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Change</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Compare</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Compare Timelines</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>In first</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>In second</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Moved earlier</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Moved later</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Only in first</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Only in second</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Unchanged</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>With</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ConversionProgressDialog</name>
        <message>
            <source>%1% — %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Cancelling…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert a Folder with AI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Scanning the folder…</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ConversionReviewDialog</name>
        <message>
            <source>%1 (%2) — %3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — %2 columns × %3 rows</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — %2 lexicon words, %3 stat blocks, %4 roll tables</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — %2 references, born '%3', %4 timed values</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — becomes the map '%2'</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — copy into the project's assets</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — cover image for %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — extracted PDF text becomes a document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — gallery image for %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — import as a plain Note</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — import as a screenplay</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — import as manuscript/notes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — ingest the table directly</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 — media library</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 → %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply Checked</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Details</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Documents</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Era: %1 (%2 – %3)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Event: %1 — %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Everything checked below will be created; uncheck what you do not want. Each stage applies as its own undoable step.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Game Tools</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Media</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Plot thread: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Questions</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Research &amp;&amp; Planning</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restrict '%1' to the GM audience — %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Review the Conversion</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select All</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select None</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Source: %1 %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Spreadsheets</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Task (done): %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Task: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::CorkboardPanel</name>
        <message>
            <source>Index cards for the selected document's child scenes, showing each one's title and synopsis; click a card to open it.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::DocumentEditor</name>
        <message>
            <source> px</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1
Ctrl+click to open</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add to Dictionary</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Block Quote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Body Text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Caption</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create Entity from Selection</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Heading 1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Heading 2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Heading 3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ignore</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Keep aspect ratio</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Link to Existing Entity…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No spelling suggestions</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Page %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Link</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Resize Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Resize Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select or create a document to start writing.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Width</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1” is no longer in the project, so it is closed here. Should Undo or Redo bring it back, it opens again.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::DocumentInspector</name>
        <message>
            <source> words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 / %2 words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A short synopsis of this document…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Draft</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Final</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kind</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No target</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Point of view</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Revised</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Scene date</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Status</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Synopsis</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Target</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tension</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>To Do</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Unrated</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Words</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::DocumentsController</name>
        <message>
            <source>%1 (copy)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed draft)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Change Kind</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Change Kind…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Created variant ‘%1’.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Variant</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Variant…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the variant ‘%1’? This cannot be undone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete “%1”? Edit › Undo will restore it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Demote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Demote Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Document title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Document…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Draft 1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Duplicate Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Status</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Status…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Synopsis</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Synopsis…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kind:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mark Screenplay Revision</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Marked the current draft as the revision baseline. Further edits will be flagged as changes.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>More ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Document Down</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Document Up</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Down</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Up</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name for the new variant:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Document…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Note</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Note…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Task for Document…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Variant</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Variant…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New name for the active variant:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Note</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Note title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Note…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Outline of the manuscript with per-document metadata (status, POV, word count, target).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Promote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Promote Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Prose</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Active Variant…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Document…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Variant</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Screenplay</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Status:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Switched to variant ‘%1’.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Synopsis:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The manuscript: documents and notes. Drag to reorder or drop onto another to nest; right-click for actions; Ins adds, F2 renames, Del deletes.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Today's Note</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Toggle Pin</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Variant to delete:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Variants</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Visibility…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>this document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1” cannot go below “%2”: documents nest at most %3 levels deep, and there it would go deeper with the documents below it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1” lies %2 levels deep, as deep as the manuscript tree goes: no document can be made below it.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::EditorController</name>
        <message>
            <source>%1 (%2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 (at least %2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 words</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n document(s)</source>
            <translation>
                <numerusform>%n document</numerusform>
                <numerusform>%n documents</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n match(es) found.</source>
            <translation>
                <numerusform>%n match found.</numerusform>
                <numerusform>%n matches found.</numerusform>
            </translation>
        </message>
        <message>
            <source>&amp;Find &amp;&amp; Replace…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Focus Mode</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Page Layout View</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Previous Mention</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Redo</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Replace…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Reset Zoom</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Typewriter Mode</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Undo</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>1.15</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>1.5 Lines</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Align centre</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Align left</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Align right</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Block quote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bold</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bulleted list</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bullets</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Callout title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Centre</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Citation…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear formatting</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Columns:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not save the generated image.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Decrease indent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Decrease the on-screen text size (also Ctrl+mouse-wheel)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Define an audience first (File ▸ Manage Audiences…); the callout is then hidden from everyone outside it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Column</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Row</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Dim every paragraph except the one you are writing</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Double</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Embed which object?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Embed…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Enter text to find.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Every note document cites at least one source.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find and Replace</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find in &amp;Project…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find in Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Font family</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Font size (points)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Footnote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Format</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>GM Note</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>GM-only Callout…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Highlight</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Highlight Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Images (*.png *.jpg *.jpeg *.gif *.bmp)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Increase indent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Increase the on-screen text size (also Ctrl+mouse-wheel)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Indent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Citation</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Column Left</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Column Right</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Embed</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert GM-only Callout</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Link</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Row Above</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Row Below</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Table</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Table…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert horizontal rule</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert hyperlink</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Inserted the generated image.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Invalid pattern</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Italic</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Justify</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Keep the line you are writing centred in the editor</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Left</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Line spacing of the current paragraph(s)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Link</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Link "%1" to:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Link to Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Next &amp;Mention</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Next Mention</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No matches.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Note documents that cite no source — open one to add citations:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Nothing was replaced. %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Nothing was replaced: the new text would be larger than the %1 a project file may be, so it could not be saved: %2. Use a shorter replacement or replace in fewer places.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Numbered</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Numbered list</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open a document and save the project first so the image can be stored in its assets folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open a document first, then insert a callout into it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Outdent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PNG image (*.png)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Paragraph style</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Previous Mention</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Quote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Read Aloud</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Read ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Redo</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Refresh Embeds</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace in Project</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Replaced %n occurrence(s) in %1.</source>
            <translation>
                <numerusform>Replaced %n occurrence in %1.</numerusform>
                <numerusform>Replaced %n occurrences in %1.</numerusform>
            </translation>
        </message>
        <message>
            <source>Reset the on-screen text size to normal</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restored a saved version of this document.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Right</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rows:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rule</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Generated Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select a document first, then open its history.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set highlight colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set text colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show Unsupported Claims…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show the document as a print-width page with page breaks, rather than a plain draft</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Single</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Spacing ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stop Reading</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Strikethrough</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Subscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Superscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Table</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The search is incomplete: the pattern needs too many steps to be searched through %1, so matches there may be missing. Simplify the pattern, for example by avoiding nested repetition such as (a+)+.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There are no entities to link to yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There are no sources yet — add one in the Sources dock, or import a BibTeX file.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There is nothing to embed yet — create a document, entity, spreadsheet, or map first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tidy Screenplay Formatting</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>URL:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Underline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Undo</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Unsupported Claims</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Version History</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Version History…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Visible only to:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word count of the current document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Zoom &amp;In</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Zoom &amp;Out</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::EntityLifespanDialog</name>
        <message>
            <source>Born</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Died</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Known</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lifespan</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::EntityStateTimelineDialog</name>
        <message>
            <source>Add Change</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Day</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Field</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Month</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Record how this entity's field values change over the story timeline. Each row sets a field to a value from the given date onward; before the first change the field keeps its base value.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>State Over Time</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Value</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Year</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ExportManuscriptDialog</name>
        <message>
            <source>Address, email, phone (one per line)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Author:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Byline (defaults to your name)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Contact:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>EPUB (.epub)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Everyone (full manuscript)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export Manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export for:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export only what this audience may see (Phase 18 visibility)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Format:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>HTML (.html)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Include synopses</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Include:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manuscript + World Bible</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manuscript title page</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Markdown (.md)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PDF (.pdf)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Pen name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Standard Manuscript (.rtf)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word (.docx)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>World Bible (Codex)</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ExternalChangesController</name>
        <message numerus="yes">
            <source>%n file(s) changed outside Kestrine and can be merged with your unsaved edits here. Merge and reload now? Your current project is backed up first.</source>
            <translation>
                <numerusform>%n file changed outside Kestrine and can be merged with your unsaved edits here. Merge and reload now? Your current project is backed up first.</numerusform>
                <numerusform>%n files changed outside Kestrine and can be merged with your unsaved edits here. Merge and reload now? Your current project is backed up first.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or sync client). Reload the project to use them?</source>
            <translation>
                <numerusform>%n media file in the project changed on disk (added, replaced, or removed by a co-author or sync client). Reload the project to use it?</numerusform>
                <numerusform>%n media files in the project changed on disk (added, replaced, or removed by a co-author or sync client). Reload the project to use them?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or sync client). Save or reopen the project to use the updated assets.</source>
            <translation>
                <numerusform>%n media file in the project changed on disk (added, replaced, or removed by a co-author or sync client). Save or reopen the project to use the updated assets.</numerusform>
                <numerusform>%n media files in the project changed on disk (added, replaced, or removed by a co-author or sync client). Save or reopen the project to use the updated assets.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n of them conflict with unsaved edits here and can't be merged automatically. Take the on-disk version (discarding your unsaved edits), or keep yours (your next save overwrites the on-disk changes)?</source>
            <translation>
                <numerusform>%n of them conflicts with unsaved edits here and can't be merged automatically. Take the on-disk version (discarding your unsaved edits), or keep yours (your next save overwrites the on-disk changes)?</numerusform>
                <numerusform>%n of them conflict with unsaved edits here and can't be merged automatically. Take the on-disk version (discarding your unsaved edits), or keep yours (your next save overwrites the on-disk changes)?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n project file(s) changed outside Kestrine since you opened it, and you have no unsaved edits here. Load the on-disk version now?</source>
            <translation>
                <numerusform>%n project file changed outside Kestrine since you opened it, and you have no unsaved edits here. Load the on-disk version now?</numerusform>
                <numerusform>%n project files changed outside Kestrine since you opened it, and you have no unsaved edits here. Load the on-disk version now?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n project file(s) changed outside Kestrine since you opened it.</source>
            <translation>
                <numerusform>%n project file changed outside Kestrine since you opened it.</numerusform>
                <numerusform>%n project files changed outside Kestrine since you opened it.</numerusform>
            </translation>
        </message>
        <message>
            <source>Check for E&amp;xternal Changes…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>External Changes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>External changes — Review…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Keeping your version — your next save will overwrite the on-disk changes.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Loaded the on-disk version of the project.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Merged %n external change(s) into the project.</source>
            <translation>
                <numerusform>Merged %n external change into the project.</numerusform>
                <numerusform>Merged %n external changes into the project.</numerusform>
            </translation>
        </message>
        <message>
            <source>Merged external changes into the project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Merged external changes into the project: %1 and %2.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Merged external changes into the project: %1 and %n more.</source>
            <translation>
                <numerusform>Merged external changes into the project: %1 and %n more.</numerusform>
                <numerusform>Merged external changes into the project: %1 and %n more.</numerusform>
            </translation>
        </message>
        <message>
            <source>Merged external changes into the project: %1, %2 and %3.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Merged external changes into the project: %1, %2 and %n more.</source>
            <translation>
                <numerusform>Merged external changes into the project: %1, %2 and %n more.</numerusform>
                <numerusform>Merged external changes into the project: %1, %2 and %n more.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Merged external changes into the project: %1, %2, %3 and %n more.</source>
            <translation>
                <numerusform>Merged external changes into the project: %1, %2, %3 and %n more.</numerusform>
                <numerusform>Merged external changes into the project: %1, %2, %3 and %n more.</numerusform>
            </translation>
        </message>
        <message>
            <source>Merged external changes into the project: %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No external changes — the project on disk matches what you have open.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Not saved yet (%1). Your edits are still open here, and saving is tried again in a moment.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Not saved: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Not saved: %1 and %2 changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Not saved: %1 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation>
                <numerusform>Not saved: %1 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</numerusform>
                <numerusform>Not saved: %1 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</numerusform>
            </translation>
        </message>
        <message>
            <source>Not saved: %1 changed on disk where you changed it too. Choose what to keep under “External changes — Review…”.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Not saved: %1, %2 and %3 changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Not saved: %1, %2 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation>
                <numerusform>Not saved: %1, %2 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</numerusform>
                <numerusform>Not saved: %1, %2 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Not saved: %1, %2, %3 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation>
                <numerusform>Not saved: %1, %2, %3 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</numerusform>
                <numerusform>Not saved: %1, %2, %3 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Not saved: %n of your changes also changed on disk. Choose what to keep under “External changes — Review…”.</source>
            <translation>
                <numerusform>Not saved: %n of your changes also changed on disk. Choose what to keep under “External changes — Review…”.</numerusform>
                <numerusform>Not saved: %n of your changes also changed on disk. Choose what to keep under “External changes — Review…”.</numerusform>
            </translation>
        </message>
        <message>
            <source>Not saved: the project could not be backed up before merging what changed on disk. Review it under “External changes — Review…”.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Not saved: what you changed also changed on disk. Choose what to keep under “External changes — Review…”.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Failed</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reloaded the project with the updated media files.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reopen the project to load the on-disk version, or save to keep yours. (This is a read-only heads-up so a sync client or co-author's changes don't surprise you.)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Resolved external changes and reloaded the project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Failed</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project first, then Kestrine can check whether anything on disk changed outside the app.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Saved, together with %n change(s) made outside Kestrine.</source>
            <translation>
                <numerusform>Saved, together with %n change made outside Kestrine.</numerusform>
                <numerusform>Saved, together with %n changes made outside Kestrine.</numerusform>
            </translation>
        </message>
        <message>
            <source>Saved, together with what changed outside Kestrine.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved, together with what changed outside Kestrine: %1 and %2.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Saved, together with what changed outside Kestrine: %1 and %n more.</source>
            <translation>
                <numerusform>Saved, together with what changed outside Kestrine: %1 and %n more.</numerusform>
                <numerusform>Saved, together with what changed outside Kestrine: %1 and %n more.</numerusform>
            </translation>
        </message>
        <message>
            <source>Saved, together with what changed outside Kestrine: %1, %2 and %3.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Saved, together with what changed outside Kestrine: %1, %2 and %n more.</source>
            <translation>
                <numerusform>Saved, together with what changed outside Kestrine: %1, %2 and %n more.</numerusform>
                <numerusform>Saved, together with what changed outside Kestrine: %1, %2 and %n more.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Saved, together with what changed outside Kestrine: %1, %2, %3 and %n more.</source>
            <translation>
                <numerusform>Saved, together with what changed outside Kestrine: %1, %2, %3 and %n more.</numerusform>
                <numerusform>Saved, together with what changed outside Kestrine: %1, %2, %3 and %n more.</numerusform>
            </translation>
        </message>
        <message>
            <source>Saved, together with what changed outside Kestrine: %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saving “%1”… reading what changed on disk</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>See whether a sync client, a co-author, or version control changed the project on disk since you opened it</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The external changes could not be merged (%1). Your unsaved edits are still open.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The external changes could not be merged (%1). Your unsaved edits are still open; your project was backed up first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The merged result could not be written back to the project file, so the file's own version will be loaded instead.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The merged result could not be written back to the project file, so the file's own version will be loaded instead. Your project was backed up first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The other values on disk are in the backup %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The project changed on disk outside Kestrine. Click to review and resolve.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The project changed outside Kestrine since you opened it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The text you did not keep is the version “%1” of %2.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Updated with external changes.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>What you chose could not be merged into %1 (%2). Your save that was cut short is kept apart; you are asked again the next time the project opens.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>What you did not keep: %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>What your save cut short changed where another program did too is kept apart; you are asked again the next time %1 opens.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your last save of %1 was cut short, and another program changed the same places in the file since.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your other values are in the backup %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your project could not be backed up first. Go on without a backup?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your save that was cut short is merged as you chose.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>a file merged with what changed on disk would not be valid</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>an untitled item</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>the project changed on disk again while merging</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>the project could not be backed up first</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>the project file changed again while merging</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>the project on disk cannot be read right now</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>the project settings</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1”</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1” has the version “%2”</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ExternalChangesDialog</name>
        <message numerus="yes">
            <source>%1 and %n more</source>
            <translation>
                <numerusform>%1 and %n more</numerusform>
                <numerusform>%1 and %n more</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 “%2”</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n change(s) made both here and on disk overlap. Choose for each what to keep.</source>
            <translation>
                <numerusform>%n change made both here and on disk overlaps. Choose what to keep.</numerusform>
                <numerusform>%n changes made both here and on disk overlap. Choose for each what to keep.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n other external change(s) will be merged in automatically: %1.</source>
            <translation>
                <numerusform>%n other external change will be merged in automatically: %1.</numerusform>
                <numerusform>%n other external changes will be merged in automatically: %1.</numerusform>
            </translation>
        </message>
        <message>
            <source>Apply Resolution</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Before merge — on disk, %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Before merge — your unsaved text, %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Both texts stay in the document, each under a marker line.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Both, mine first</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Changed in both</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Codex category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Codex entry</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>File</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Keep</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Keep All Mine</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kind</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Map</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mine</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mine (deleted)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>On disk</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>On disk (deleted)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Resolve External Changes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Source</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Take All On-Disk</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The text as you see it — your version in red (−), the version on disk in green (+):</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The text you do not keep is saved in “%1” as a version (Version History): “%2” if you keep yours, “%3” if you take the one on disk.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The value you do not keep stays in the backup taken before the merge.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>body</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>notes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>synopsis</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>the project settings</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>title</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>whole object</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::FindReplaceBar</name>
        <message>
            <source>Close (Esc)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find next match (Enter)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find previous match (Shift+Enter)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Interpret the search as a regular expression; the replacement may use \1, \2, … backreferences</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Invalid pattern</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Match case</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Match upper/lower case exactly</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Match whole words only</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Next</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Not found</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Nothing was replaced: the text would take at least %1, more than the %2 a project file may be</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Previous</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Regex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace All</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace every match in the document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace the current match and find the next</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace with</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replaced %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Whole word</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Wrapped</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::FootnotesPanel</name>
        <message>
            <source> [endnote]</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1. %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(empty)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unused) %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Footnote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Collect this note at the end of the document (an endnote) rather than at the foot of its section.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Footnote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this note and remove its references from the text?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Endnote</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Footnotes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Footnotes are not available in a screenplay.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Footnotes — %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Jump to Reference</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move the cursor to this note's reference in the text.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The note's text.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::FrameController</name>
        <message>
            <source>&amp;About Kestrine</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Keyboard Shortcuts</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Language</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;New Project…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Preferences…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Quick Open…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Theme</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Welcome…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&lt;table cellspacing=6&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+O&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Open project&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+S&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Save · &lt;b&gt;Ctrl+Shift+S&lt;/b&gt; Save As&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+P&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Quick Open&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+F&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Find &amp;amp; Replace&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+B / I / U&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Bold · Italic · Underline&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+K&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Insert hyperlink&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+L / E / R / J&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Align left · centre · right · justify&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+D&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Today's note&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+↑ / ↓&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Move document up · down&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+← / →&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Promote · demote document&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A guided walkthrough of the main panels and what they do</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A validating chronology on custom calendars; clashes such as two-places-at-once or impossible lifespans are flagged for you.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>About &amp;Qt</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>About Kestrine</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ask the Kestrine web site whether a newer version is available; nothing but the request is sent.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Board &amp; Submissions</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bring-your-own-provider AI: ask about your world, brainstorm, and keep your prose and canon in sync. Set it up in Edit ▸ Preferences.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bundle this project's content into a shareable pack others can apply to their projects</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Check for &amp;Updates…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose an empty folder for the content pack</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose the application colour theme</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose the interface language (applies when you restart)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Connect Claude &amp;Desktop…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create the project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create the template.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not write the content pack.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not write the template manifest.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create a new project: name it, choose where it lives, and start blank or from a template</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Description (optional):</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Details for whatever you select -- an entity's fields, or a document's synopsis and word goal.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Draw regions, routes and pins, and link them to your codex and timeline.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Editor</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Inspector</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kestrine Sample</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kestrine project (*.kestrine)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Keyboard Shortcuts</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Language</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Maps</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Pack name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Plan with a kanban board; the Submissions tab tracks your queries to agents and publishers.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Preferences</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Quick Open</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sample Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as &amp;Template…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Content &amp;Pack…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Content Pack</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Template</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the Sample Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project first (File ▸ Save), then save it as a template.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save this project as a reusable template others can start new projects from</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved content pack ‘%1’</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved template ‘%1’</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show the welcome screen with starting points</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Statistics</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>System default</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Take the &amp;Tour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Template name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The interface language will change to “%1” when you restart Kestrine.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Theme, language and other application settings</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Track word counts, streaks, goals and pacing as you write.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Use your Claude subscription with this project: the setup snippet for Claude Desktop's local MCP server configuration</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Write here. Rich text and distraction-free, saved as plain text, and every change is undoable.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your world bible: characters, places, items and factions. Type a name in your prose and it links here automatically.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::GenreToolsPanel</name>
        <message>
            <source>%1  —  %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1x %2 — %3 XP each</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add "%1" to category:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Combatant name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Conlang Words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Consonants:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create a category in the Codex first, then a generated name can be saved into it as an entity.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Deadly</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Dice Roller</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Difficulty: %1  ·  adjusted XP %2 (raw %3 × %4%)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Easy</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Elvish</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Encounter Balance</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Enter dice like 3d6+2, 1d20, or 4d6kh3 (keep highest 3).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Fantasy</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Foe</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Foe name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Hard</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Harsh</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Initiative (Run Mode)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lore Prompts</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Medium</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name Generator</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Next ▶</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Party budget — Easy %5 · Medium %6 · Hard %7 · Deadly %8</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Patterns:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Roll</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Codex Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Codex Entity…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Suggested treasure: %9 gp</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Trivial</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Vowels:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Words:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>XP </source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>e.g. 3d6+2, 1d20, 4d6kh3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>init </source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>level </source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>party </source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>x</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>◀ Prev</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::GoToDateDialog</name>
        <message>
            <source>Date:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Go to %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Go to Date</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Not a date this calendar can read.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::GoalsPanel</name>
        <message>
            <source> words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> words/day</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 / %2 words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 / %2 words — reached</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 words/day</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Behind — need %1 words/day</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Counting…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Daily goal</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Deadline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Deadline passed on %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Estimated finish date at your recent pace, given the manuscript goal.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manuscript goal</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No daily target</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No deadline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No manuscript target</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>None</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Not enough recent writing</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>On track for %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Progress</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Projected finish</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Recent pace</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set a manuscript target</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Target reached</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Targets</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The date you want to finish the manuscript by.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Today</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Total word count you are aiming for (0 = no manuscript goal).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Track a target completion date and whether you are on pace to meet it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Whether your recent pace is on track to hit the deadline.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Words you aim to write each day (0 = no daily goal).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your average words per day over recent writing sessions.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::GuidedTour</name>
        <message>
            <source>%1 of %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Back</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Finish</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Next</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Skip</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ImportExportController</name>
        <message>
            <source>&amp;Health Report…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Manuscript…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Manuskript…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Notion Export…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Obsidian Vault…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Plain Text…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Screenplay…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Website…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Word Document…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;yWriter…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose a folder for the exported website</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Compile the manuscript to Markdown or HTML, optionally for one audience</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not import '%1': %2.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not import '%1': it is not a readable Final Draft script (%2).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not write the selected file.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>EPUB e-book (*.epub)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Everyone (full site)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export Health Report</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export Manuscript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export Manuscript Health Report</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export Screenplay</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export Website</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export a manuscript-health report — statistics, readability, dialogue balance, point-of-view balance, style issues, and world coverage — as Markdown or HTML</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export for:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export the current screenplay as Fountain or Final Draft (.fdx)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Exported manuscript health report to %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Exported manuscript to %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Exported screenplay to %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Exported website (%1 pages, %2 images) to %3</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate a browsable static website of the manuscript and world bible</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>HTML (*.html)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Manuskript</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Manuskript Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Notion Export</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Notion export</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Obsidian Vault</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Obsidian vault</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Plain Text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Screenplay</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Scrivener</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Scrivener Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Word Document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Word document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a .txt file as prose, split into scenes on scene-break lines</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a Fountain (.fountain) or Final Draft (.fdx) script</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a Manuskript project folder: outline, characters, and world</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a Notion “Export → Markdown &amp; CSV” folder, preserving pages and folders</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a Scrivener project (.scriv folder), preserving folders and scenes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a Word document (.docx), splitting on its headings into sections</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a folder of Markdown notes, preserving folders and [[wikilinks]]</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a yWriter project (.yw7/.yw6), preserving chapters and scenes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import plain text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import yWriter</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Imported %n chapter(s) and scene(s).</source>
            <translation>
                <numerusform>Imported %n chapter or scene.</numerusform>
                <numerusform>Imported %n chapters and scenes.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n document(s) from Scrivener.</source>
            <translation>
                <numerusform>Imported %n document from Scrivener.</numerusform>
                <numerusform>Imported %n documents from Scrivener.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n item(s) from Manuskript.</source>
            <translation>
                <numerusform>Imported %n item from Manuskript.</numerusform>
                <numerusform>Imported %n items from Manuskript.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n note(s) and folder(s).</source>
            <translation>
                <numerusform>Imported %n note or folder.</numerusform>
                <numerusform>Imported %n notes and folders.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n page(s) and folder(s).</source>
            <translation>
                <numerusform>Imported %n page or folder.</numerusform>
                <numerusform>Imported %n pages and folders.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n scene(s).</source>
            <translation>
                <numerusform>Imported %n scene.</numerusform>
                <numerusform>Imported %n scenes.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n section(s) from the Word document.</source>
            <translation>
                <numerusform>Imported %n section from the Word document.</numerusform>
                <numerusform>Imported %n sections from the Word document.</numerusform>
            </translation>
        </message>
        <message>
            <source>Imported a document.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>Left out %n document(s) whose parent does not exist: %1.</source>
            <translation>
                <numerusform>Left out %n document whose parent does not exist: %1.</numerusform>
                <numerusform>Left out %n documents whose parent does not exist: %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Left out %n document(s) whose parent links loop back to them: %1.</source>
            <translation>
                <numerusform>Left out %n document whose parent links loop back to it: %1.</numerusform>
                <numerusform>Left out %n documents whose parent links loop back to them: %1.</numerusform>
            </translation>
        </message>
        <message>
            <source>Manuscript Health Report</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manuskript project (*.msk MANUSKRIPT);;All files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Markdown (*.md)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Markdown (*.md);;HTML (*.html)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No Markdown (.md) notes were found in that folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No Markdown (.md) pages were found in that folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No Scrivener binder (.scrivx) was found in that folder, or it was empty.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Nothing could be imported from '%1'.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PDF Document (*.pdf);;Fountain (*.fountain);;Final Draft (*.fdx)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PDF document (*.pdf)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rich Text Format (*.rtf)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sc&amp;rivener…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Screenplay files (*.fountain *.spmd *.fdx);;Fountain (*.fountain *.spmd);;Final Draft (*.fdx);;All files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text files (*.txt *.text);;All files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>That file is a Manuskript project in the older single-file format, which cannot be imported. Open it in a current Manuskript and save it to convert it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>That file is not a Manuskript project (no MANUSKRIPT entry).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>That folder is not a Manuskript project (no MANUSKRIPT file).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The Final Draft script '%1' is damaged (%2); what came after that place was not imported.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The folder “%1” is not empty and holds no earlier website export; the website's pages would be written among its files, replacing any of the same name.

Write the website there anyway?</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>The manuscript was exported, but %n of its pictures could not be written beside it.</source>
            <translation>
                <numerusform>The manuscript was exported, but %n of its pictures could not be written beside it.</numerusform>
                <numerusform>The manuscript was exported, but %n of its pictures could not be written beside it.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>The manuscript's pictures would replace %n file(s) beside it that hold something else, such as “%1”.

Replace them?</source>
            <translation>
                <numerusform>The manuscript's pictures would replace %n file beside it that holds something else, “%1”.

Replace it?</numerusform>
                <numerusform>The manuscript's pictures would replace %n files beside it that hold something else, such as “%1”.

Replace them?</numerusform>
            </translation>
        </message>
        <message>
            <source>There is nothing to export for that selection yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word document (*.docx)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word documents (*.docx);;All files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>yWriter projects (*.yw7 *.yw6);;All files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1”</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::KanbanBoard</name>
        <message>
            <source>%1  (%2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add card…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Board:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Card title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose which task board to show</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Task</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the task "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Drag to reorder or move between columns; double-click or right-click a card to edit</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Due %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Task…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move to</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Card</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Card…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Type a title and press Enter to add a card</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::LanguageDialog</name>
        <message>
            <source>Add Word</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Conlang → Gloss</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Consonants:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate Words → Lexicon</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Gloss</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Gloss → Conlang</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Grammar</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Language</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lexicon</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Max syllables:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Min syllables:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Notes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Part of Speech</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Patterns (C/V):</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Phonology</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Word</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Translate</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Type a passage to translate…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Vowels:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word order, cases, tenses, plurals, honorifics…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>[Not in lexicon: %1]</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>e.g. High Elvish</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::LanguagesPanel</name>
        <message>
            <source>  —  %1 words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Language</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this language? This cannot be redone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Language</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Language…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Language… — create a constructed language</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No languages yet.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::LayoutController</name>
        <message>
            <source>&amp;Delete Perspective…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Distraction-Free Mode</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Perspectives</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Reset Layout</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Save Current Layout As…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Perspective</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Hide everything but the editor and go full-screen (F11; Esc to exit)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Perspective name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Perspective:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reopen every panel that is currently closed</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restore the default panel arrangement</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Perspective</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the current panel arrangement as a named perspective</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show &amp;All Panels</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show or hide the %1 panel</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Switch between saved dock-layout perspectives, or save the current one</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Switch to the "%1" dock layout</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::LibrariesDialog</name>
        <message>
            <source>Allow this project to write into the library?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose No to mount it read-only.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose a Library Folder</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Library name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mount Library</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mount Library…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mounted Libraries</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Toggle Read/Write</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Unmount</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>read-only</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>read/write</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::LifecycleController</name>
        <message>
            <source>%1 (%2)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1; nothing was added.</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n more</source>
            <translation>
                <numerusform>%n more</numerusform>
                <numerusform>%n more</numerusform>
            </translation>
        </message>
        <message>
            <source>&amp;Back Up Project Now</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Clear Recent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Open…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Save</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Applied content pack ‘%1’ (%2 objects, %3 categories)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply &amp;Content Pack…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply Content Pack</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply “%1”? It adds %2 categories and %3 objects (%4 already present, skipped).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Assistant Busy</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Autosave failed: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Autosaved.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Back Up Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Backed up project to %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Backed up project to %1, leaving out %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose a content pack folder</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create a backup of the project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not read a content pack in that folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Finishing Saving</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Finishing saving “%1”…
The window closes by itself once it is saved.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kestrine %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kestrine is already open. Where should “%1” open?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kestrine project (*.kestrine)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mounted &amp;Libraries…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>My Story</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Nothing to add — “%1” is already part of this project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Notices from Opening</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open &amp;Recent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Failed</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Project Fol&amp;der…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Project Folder</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open a project stored as a plain folder of files (for version control and sync workflows)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open an Kestrine project file (.kestrine)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Opening “%1”…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Overlay a content pack's categories and objects onto this project (undoable)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reopen a recently used project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restored unsaved changes from your last session into %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save &amp;As…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Failed</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Project As</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Project as Folder</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save a timestamped snapshot of the whole project to your backups folder</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Fo&amp;lder…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project as a plain folder of files (for version control and sync workflows)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project as a single .kestrine file</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project to a folder before backing it up.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saving “%1”…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saving “%1”… %2%</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saving “%1”… waiting for the backup made at opening to read the project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The assistant is still applying changes. Wait for it to finish (or fail) before closing.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The assistant is still applying changes. Wait for it to finish (or fail) before opening another project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The folder %1 is not empty. Choose an empty folder, or make a new one.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The project could not be found: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The project could not be saved: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This project has unsaved changes. Save them before closing?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This project has unsaved changes. Save them before opening another project?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Unsaved Changes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your last save of %1 was cut short; it is merged into the file now, with what changed there since.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>a link that leads out of the project folder</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>not a regular file but a pipe, a socket or a device</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::LookUpAgain</name>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1” was changed or deleted while the dialog was open; nothing was changed.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1” was deleted while the dialog was open; nothing was changed.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MainWindow</name>
        <message>
            <source># Welcome to Kestrine</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>## Getting started</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 KB</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 MB</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 minutes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 seconds</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;AI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Edit</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Export</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;File</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Help</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Import</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&amp;Windows</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>- Build categories and entities in the Codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>- Create documents with New in the Documents panel</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>- Everything is *undoable* and saves as plain text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>1 minute</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>1 second</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A newer version of Kestrine is ready to download and install</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI Chat</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Agenda</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Beat Sheet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Board</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Canvas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Characters</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Charts</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Check for Updates</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Cities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Comments</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Conflicts</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Corkboard</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not reach the update service: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Document Info</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Documents</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Downloading Kestrine %1…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Editor</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export the manuscript, screenplay, or a health report</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Footnotes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Gallery</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Genre Tools</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Goals</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import a project or manuscript from another writing tool</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Inspector</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Items</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kestrine %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Kestrine %1 is available (you have %2). Download and install it now? The app will save your work, close, update itself, and reopen.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Languages</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Locations</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Main</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Maps</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Media</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Outline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PDF</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>POV Balance</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Pacing</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Pinned</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Plot Threads</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Random Tables</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ready</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Relationships</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Screenplay</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Script Console</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sources</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Spreadsheet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sprint</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stat Blocks</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Statistics</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Style</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Submissions</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Summary</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tasks</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tension</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The download failed: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The download was cancelled.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The downloaded installer failed its integrity check and was discarded. Nothing was installed.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The installer could not be saved to disk.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The update information could not be read.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The update server did not finish within %1; the download was stopped.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The update server sent more than %1; the download was stopped.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This is a **prose document**. Use the Format toolbar for bold and italic, and the Codex panel to build your world.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Update</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Update Available</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Update available: %1 — Install…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Welcome</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>You're up to date — Kestrine %1 is the newest version.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageAudiencesDialog</name>
        <message>
            <source>Add Audience</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Audiences are the readerships you can hide or show content for.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Audiences</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageBookmarksDialog</name>
        <message>
            <source>(unnamed bookmark)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bookmarks are the timeline spans you saved to return to. Each one remembers the stretch of time you were looking at; pick one from the Bookmarks menu to jump back to it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Bookmarks</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Down</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Up</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Bookmark</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename…</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageContinuityRulesDialog</name>
        <message>
            <source>(entity not in project)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Rule</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Assert facts about your world that the timeline validator checks: an entity's field must (or must not) equal a value. Leave “From year” blank to check the field's current value, or set it to check the value as of that story year. Violations appear in the Conflicts dock.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Continuity Rules</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Field</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>From year</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Requirement</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Value</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>must be</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>must not be</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageEntityTemplatesDialog</name>
        <message numerus="yes">
            <source>%1 — %2, %n field(s)</source>
            <translation>
                <numerusform>%1 — %2, %n field</numerusform>
                <numerusform>%1 — %2, %n fields</numerusform>
            </translation>
        </message>
        <message>
            <source>(any category)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unknown category)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity templates are reusable presets. Create one with "Save Entity as Template…".</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Entity Templates</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Template</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename…</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageReckoningsDialog</name>
        <message>
            <source>(unnamed reckoning)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A reckoning dates the same instants from a different epoch and era, so the timeline can show "Year 12 of the Republic" where the primary calendar shows "1270".</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Epoch (primary year)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Era</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Reckonings</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New reckoning</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The year in the primary calendar at which this reckoning's own year 1 begins.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageTimelineErasDialog</name>
        <message>
            <source>Add Era</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour (#RRGGBB)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>End year</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Eras</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Named background bands for stretches of story time — the Third Age, the Occupation.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Era</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Selected</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start year</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageTimelineMarkersDialog</name>
        <message>
            <source>Add Marker</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Labelled vertical lines for pinned instants — the story's present, a deadline, an event.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Markers</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Marker</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Now</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Selected</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Year</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageTimelineViewPresetsDialog</name>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Timeline Presets</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Preset</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your saved timeline presets. Create one with "Save Current View as Preset…". The built-in presets are always available and are not listed here.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageTimelinesDialog</name>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the timeline "%1" and all its events?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the timeline "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Timelines</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename or delete a timeline. Create one from the Timeline dock ("+ Timeline").</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title:</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MapPanel</name>
        <message>
            <source>(No layer)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unlabelled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Click points on the map to outline a region</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Click the map to drop a labelled pin</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Click the map to place a token; drag a token to move it</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Columns:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not copy the image into the project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create the assets folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Map</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Pin</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Region</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Token</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the current map</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the map "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the pin "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the region "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the selected region</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this token?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Pin…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Region…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Token…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit the selected region</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit travel speed and routes between locations</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Grid:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Hex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Hide from Players</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Label:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Map Grid</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Measure distance and travel time between two points (set the map width in Travel… first)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Map</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Map — create a map</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No layers yet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>None</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Number of grid cells across the map's width</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open / Go to Link</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Linked Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Overlay a square or hex battle-map grid</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Map</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename the current map</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reveal to Players</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project first so the base image can be stored in its assets folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set Map Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set the map's background image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show only regions revealed to players; right-click a region to reveal or hide it</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show or hide region layers</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Square</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The base image “%1” could not be shown: %2.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The base image “%1” lies outside the project folder, so it is not shown.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Token</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Token Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>World</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MapPinDialog</name>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Label:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Note:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Pin</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MapRegionDialog</name>
        <message>
            <source>(none)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Label:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Layer:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Location:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Region</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sub-map:</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MapTravelDialog</name>
        <message>
            <source>%1 → %2  (%3 %4)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unknown)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Route</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Route…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Distance unit:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Distance:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>From:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Map width (distance across image):</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Real distance spanning the map image's full width, used by the ruler tool (0 = unset)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Route</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Routes (distance between two locations):</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>To:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Travel &amp; Routes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Travel speed (units/hour):</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MapView</name>
        <message>
            <source>%1 d %2 h</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 h</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Click a start point, then an end point, to measure</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Click to add points · Enter to finish · Backspace to undo · Esc to cancel</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No base image.
Use “Set Image…”.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No map selected.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set the map width in “Travel…” to measure</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::McpClientSetupDialog</name>
        <message>
            <source>&amp;Copy Snippet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>&lt;path to your project (.kestrine file or folder)&gt;</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Claude can then read and change this project directly; every change it makes is saved immediately. If the project is open in Kestrine at the same time, the status bar offers to merge Claude's changes — that is the intended workflow.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Connect Claude Desktop</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copied!</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Use the Claude subscription you already pay for with this project — no API key needed. In Claude Desktop, open Settings ▸ Developer ▸ Edit Config and merge this into claude_desktop_config.json, then restart Claude Desktop:</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MediaGalleryPanel</name>
        <message>
            <source>All types</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Audio</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Caption:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Documents</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Drag an image into your document, or double-click to preview</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Images</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Media</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import media…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import… — import images, audio, and video into the gallery</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No media yet. Import images, audio, and video to use across your project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Other</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Media</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project first so media can be stored in its assets folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Search media…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show only one kind of media</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Video</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MediaViewer</name>
        <message>
            <source>Annotation Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Arrow</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Crop</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ellipse</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No in-app preview for this file.
%1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Externally</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Pause</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Play</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rect</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove the crop and show the whole image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reset Crop</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select a media item to preview it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text Annotation</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The media file could not be found.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The media file “%1” lies outside the project folder, so it is not shown.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The picture “%1” could not be shown: %2.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::MergeEntitiesDialog</name>
        <message>
            <source>%1 — %2</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n reference(s) will be updated:</source>
            <translation>
                <numerusform>%n reference will be updated:</numerusform>
                <numerusform>%n references will be updated:</numerusform>
            </translation>
        </message>
        <message>
            <source>(unnamed)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Merge Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Merge into:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Nothing else refers to this entity.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>this entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1” will be merged into the entity you choose, then deleted. Its references move to that entity.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::NamedTextListDialog</name>
        <message>
            <source>Add…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::NewProjectDialog</name>
        <message>
            <source>A folder named this already exists here and is not empty.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A project file named this already exists here.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Advanced: store as a plain folder (for version control and file-level sync tools)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>An empty project — add your own chapters, codex and more.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Blank project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Browse…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose a location</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create the project file.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create the project folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create the project from the template.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create the project in that folder.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not create the project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Enter a name and location to continue.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Location</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Off (recommended): the project is one .kestrine file you can copy, back up, and double-click. On: the project is a folder of plain text files, ideal under Git, Perforce, or a sync client.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Project name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start from</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start from this template.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Will be created at: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>e.g. The Lantern Orchard</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ObjectTagsDialog</name>
        <message>
            <source>Add Tag</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Free-form labels for organizing and filtering this item.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tag:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tags</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ObjectVisibilityDialog</name>
        <message>
            <source>%1 (no longer an audience)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No audiences are defined yet. Use File ▸ Manage Audiences… to create some, then you can restrict this item to them.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Or make it visible only to:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Visibility</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Visible to everyone</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::OpenNotices</name>
        <message>
            <source> (“%1”)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 in the library “%2”</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 was changed outside Kestrine, so the file's version was loaded. Your previous local working state was backed up to: %2</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n category(ies) have parent links that loop back to them, so the codex shows them at its top level: %1.</source>
            <translation>
                <numerusform>%n category has parent links that loop back to it, so the codex shows it at its top level: %1.</numerusform>
                <numerusform>%n categories have parent links that loop back to them, so the codex shows them at its top level: %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n category(ies) lie deeper than the codex tree shows (more than %1 levels), so they are not in it: %2 and those below.</source>
            <translation>
                <numerusform>%n category lies deeper than the codex tree shows (more than %1 levels), so it is not in it: %2 and those below.</numerusform>
                <numerusform>%n categories lie deeper than the codex tree shows (more than %1 levels), so they are not in it: %2 and those below.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n document(s) are outside the manuscript tree because their parent does not exist: %1.</source>
            <translation>
                <numerusform>%n document is outside the manuscript tree because its parent does not exist: %1.</numerusform>
                <numerusform>%n documents are outside the manuscript tree because their parent does not exist: %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n document(s) are outside the manuscript tree because their parent links loop back to them: %1.</source>
            <translation>
                <numerusform>%n document is outside the manuscript tree because its parent links loop back to it: %1.</numerusform>
                <numerusform>%n documents are outside the manuscript tree because their parent links loop back to them: %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n document(s) lie deeper than the manuscript tree shows (more than %1 levels), so they are not in it: %2 and those below.</source>
            <translation>
                <numerusform>%n document lies deeper than the manuscript tree shows (more than %1 levels), so it is not in it: %2 and those below.</numerusform>
                <numerusform>%n documents lie deeper than the manuscript tree shows (more than %1 levels), so they are not in it: %2 and those below.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n more</source>
            <translation>
                <numerusform>%n more</numerusform>
                <numerusform>%n more</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n notice(s) from opening — Show…</source>
            <translation>
                <numerusform>%n notice from opening — Show…</numerusform>
                <numerusform>%n notices from opening — Show…</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>In the library “%1”, %n document(s) are outside the manuscript tree because their parent does not exist: %2.</source>
            <translation>
                <numerusform>In the library “%1”, %n document is outside the manuscript tree because its parent does not exist: %2.</numerusform>
                <numerusform>In the library “%1”, %n documents are outside the manuscript tree because their parent does not exist: %2.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>In the library “%1”, %n document(s) are outside the manuscript tree because their parent links loop back to them: %2.</source>
            <translation>
                <numerusform>In the library “%1”, %n document is outside the manuscript tree because its parent links loop back to it: %2.</numerusform>
                <numerusform>In the library “%1”, %n documents are outside the manuscript tree because their parent links loop back to them: %2.</numerusform>
            </translation>
        </message>
        <message>
            <source>Passed over %1 in the library “%2”: it is a link that leads out of the library's folder, so it is not read.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Passed over %1 in the library “%2”: it is not a regular file but a pipe, a socket or a device.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Passed over %1%2: at %3 it is larger than the %4 a project file may be, so it is not opened; it stays on disk as it is.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Passed over %1: it is a link that leads out of the project folder, so it is not read.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Passed over %1: it is not a regular file but a pipe, a socket or a device.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The library “%1” was not loaded: %2.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>“%1”</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::PacingPanel</name>
        <message>
            <source>%1 — %2 words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy All as Text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy Scene Info</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Counting…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Go to Scene</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No documents yet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Untitled</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word count of each scene in reading order (one bar per scene); the dashed line is the average. Hover a bar for its title and length.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::PdfViewerPanel</name>
        <message>
            <source>Capture a quote from this page as a note</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not open PDF: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Fit width</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Next page</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No PDF open</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Page %1 of %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Previous page</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Zoom in</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Zoom out</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::PersonasDialog</name>
        <message>
            <source>Manage AI Personas</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Persona</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>System prompt:</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::PinnedPanel</name>
        <message>
            <source>No pinned items.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Unpin</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::PlotThreadsPanel</name>
        <message>
            <source>%1  (arc: %2)</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n untagged scene(s)</source>
            <translation>
                <numerusform>%n untagged scene</numerusform>
                <numerusform>%n untagged scenes</numerusform>
            </translation>
        </message>
        <message>
            <source>(none — plain plot line)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed thread)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>All scenes are on a thread</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Belongs to character:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Character Arc</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Character Arc…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Thread</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete plot thread</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this plot thread? It is removed from every scene tagged with it. This cannot be redone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Plot Thread</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Thread…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Thread… — create a plot thread or character arc</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No plot threads yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Scene</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Thread</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select a scene to set its threads.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set Colour…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This scene: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Thread Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Thread name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Threads the selected scene belongs to</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::PointOfViewBalancePanel</name>
        <message>
            <source>%1 — %2 words (%3%)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy All as Text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy This Share</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Counting…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>How the manuscript's words are divided among point-of-view characters (from each document's POV field), so you can see whose story is getting the most page time.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No prose yet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Unassigned</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ProjectFindReplaceDialog</name>
        <message numerus="yes">
            <source>%1  (%n match(es))</source>
            <translation>
                <numerusform>%1  (%n match)</numerusform>
                <numerusform>%1  (%n matches)</numerusform>
            </translation>
        </message>
        <message>
            <source>Current document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Current section and below</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find in Project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Find:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Interpret the search as a regular expression; the replacement may use \1, \2, … backreferences</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Match case</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Match upper/lower case exactly</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Match whole words only</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Regex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace All</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace with</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Replace:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Scope:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Search results</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Which documents to search</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Whole project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Whole word</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::PromptCommandsDialog</name>
        <message>
            <source>AI Command</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Instruction:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage AI Commands</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::RandomTablesPanel</name>
        <message>
            <source>%1 (copy)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A weight is at most %1; %2 was not taken.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Outcome</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add at least one outcome, then roll.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Table</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the table "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Duplicate</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Each outcome's weight is its relative chance -- weight 2 is twice as likely as weight 1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Random Table</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Table…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No random tables yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Outcome</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Outcome</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Table</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Roll on this table</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select or create a table</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Table name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Weight</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your random tables. Select one to edit or roll on it.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ReadAloud</name>
        <message>
            <source>No text-to-speech engine is installed.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The text-to-speech engine "%1" is not installed.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The text-to-speech engine is not working.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The text-to-speech engine is not working: %1</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::RelationshipGraphPanel</name>
        <message>
            <source>(unnamed)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not write the image to %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities and the Reference-field links between them. Drag a node to rearrange; double-click a node to open its entity; drag the background to pan; scroll to zoom; right-click for more.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Fit in View</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Hide Unconnected Entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Hierarchical Layout</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No entities yet. Add entities and link them with Reference fields.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PNG Image (*.png)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Relationship Types</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reset Layout</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Graph Image</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saved the graph image to %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Saving the graph image to %1…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The graph is too large for a picture at full size; it was saved smaller, at %1 × %2 pixels.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::SaveWidgetImage</name>
        <message>
            <source>Could not write the image to %1.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ScreenplayPanel</name>
        <message numerus="yes">
            <source>%n page(s)</source>
            <translation>
                <numerusform>%n page</numerusform>
                <numerusform>%n pages</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n scene(s)</source>
            <translation>
                <numerusform>%n scene</numerusform>
                <numerusform>%n scenes</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n speaking character(s)</source>
            <translation>
                <numerusform>%n speaking character</numerusform>
                <numerusform>%n speaking characters</numerusform>
            </translation>
        </message>
        <message>
            <source>Cast</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Character</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>I/E</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lines</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Location</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open a screenplay — a document whose kind is Screenplay — to see it formatted here, with scene and character reports.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stripboard</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This screenplay is empty. Type Fountain-formatted text in the editor to see it here.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Time</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Words</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::ScriptConsolePanel</name>
        <message>
            <source>(ok)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Macro</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the macro "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the selected macro</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Error: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Load a saved macro into the editor</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Macro name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Macro:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Output</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Results and errors appear here.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Run</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Run the script (Ctrl+Return)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save As…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Macro</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the editor's script as a new named macro</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the editor's script into the selected macro</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stopped: the script ran longer than its limit of %1 seconds.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Write a JavaScript macro that reads and edits the codex through 'world', e.g.
  var ids = world.entityIds();
  for (var i = 0; i &lt; ids.length; i++) world.setField(ids[i], 'Status', 'Draft');</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::SettingsDialog</name>
        <message>
            <source> pt</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> seconds</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>AI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Accessibility</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Appearance</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Applies immediately to the whole window.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>At start-up Kestrine asks %1 for the number of the newest version.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Autocorrect and smart punctuation (curly quotes, dashes)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Autosave every</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Autosave the project while you work</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Check for updates automatically (at most once a day)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Check spelling and highlight invented words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Click a shortcut and press a new key combination to rebind a command. Panel keys such as Delete and F2 are fixed.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour theme</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Command</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Details</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Docks announce their names to screen readers; panels are keyboard-navigable.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Editor</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Editor font</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Extra large</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Failed</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>File</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Font size</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>General</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Interface font size</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Interface language</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Keyboard</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Language</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Large</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Loaded</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No plugins are installed.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Normal</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Plugins</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Plugins found in the application's plugins folder at startup. A plugin that failed to load shows the reason it was skipped.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Preferences</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reduce motion (disable panel animations)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reopen the last project when Kestrine starts</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reset</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restore All Defaults</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restore all defaults</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restore the default shortcut of every command? The shortcuts you set yourself are removed.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save AI settings</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Shortcut</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Shortcut In Use</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show the live word count in the status bar</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show the welcome screen on the next launch</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Small</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Status</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>System default</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Takes effect the next time Kestrine starts.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>That shortcut is already assigned to another command.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The default font for prose; screenplays stay monospaced.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The request carries no personal data, and nothing is ever installed without your say-so.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tick a button to show it on its toolbar, or untick it to hide it. Hidden actions are still available from the menus and keyboard shortcuts.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Toolbars</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Use a high-contrast colour theme</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::SourceDialog</name>
        <message>
            <source>%1:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Author(s)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Citation key:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>DOI</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edition</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Issue</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Journal / Book / Site</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Pages</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Place</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Publisher</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Source</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Type:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>URL</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Volume</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Year</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>e.g. dorvane1949</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::SourcesPanel</name>
        <message>
            <source>%1 (copy)</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n entry(ies) with neither a citation key nor any field were skipped.</source>
            <translation>
                <numerusform>%n entry with neither a citation key nor any field was skipped.</numerusform>
                <numerusform>%n entries with neither a citation key nor any field were skipped.</numerusform>
            </translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Source</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Source — add a bibliographic source</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Source…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Attach PDF</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Attach PDF…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>BibTeX files (*.bib);;All files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bibliography</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Citation style for previews and bibliography</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy Bibliography — copy the whole formatted bibliography</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy Citation</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not copy the PDF into the project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not import '%1': %2.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Source</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this source? This cannot be redone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Duplicate</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import %1 sources</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import BibTeX</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import BibTeX… — import references from a .bib file</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No sources were found in the file.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No sources yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open PDF</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PDF documents (*.pdf)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the project to a folder before attaching a PDF.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Style:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>There are no sources to include yet.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::SplitEntityDialog</name>
        <message>
            <source>%1 (copy)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy birth/death dates</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create a new entity carrying some of “%1”’s data. “%1” is kept; you then divide its references between the two by hand.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Field values to copy:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New entity name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Please enter a name for the new entity.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Split Entity</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::SpreadsheetPanel</name>
        <message>
            <source>%1 table</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 was not imported. %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 was not imported: %2 is still being imported. Import it again once that is done.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 was not imported: another project was opened meanwhile.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>123</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Active cell — type a reference (e.g. B7) and press Enter to jump</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Align centre</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Align left</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Align right</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Alignment</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ascending</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bind to Category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bind to Category…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bold</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Build a data table from all entities of a chosen category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Build a table from entities of category:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Center</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear Formatting</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear formatting</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Codex ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not read the file.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not write the file.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create a category in the Codex first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create or update entities in category:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Currency</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Cut</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Data files (*.csv *.tsv *.txt);;All files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Data files (*.csv *.tsv);;All files (*)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Data ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Decimals</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Decrease Decimals</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Decrease decimals</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Column(s)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Row(s)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Spreadsheet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the current spreadsheet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the spreadsheet "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Descending</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit the selected cell's contents (its formula or value)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Enter a value or =formula</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export CSV…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export Data</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export TSV…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Fill Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Fill Colour…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Fill colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>First row is a header (keep it in place)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Font</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Font size</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Format</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>General</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import CSV…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import Data</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import TSV…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Import or export CSV / TSV files</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Imported %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Importing %1…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Increase Decimals</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Increase decimals</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Column Left</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Column Right</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Row Above</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Insert Row Below</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Italic</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Left</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Make this a data table for:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Spreadsheet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Spreadsheet — create a spreadsheet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No rows with a name to save.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No spreadsheet yet.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Number</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Number Format</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Number format</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Order:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Paste</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Percent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Refresh from Codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Spreadsheet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename the current spreadsheet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Right</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save All Rows to Codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Selected Rows to Codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save rows to entities, refresh from entities, or bind to a category</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save to Codex</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Scientific</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sort Rows</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sort Rows…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sort by column:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Spreadsheet from Entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Spreadsheet title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Strikethrough</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text Colour…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Text colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The sheet needs at least two rows to sort.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This sheet isn't linked to a category. Use “From Entities…” or “Bind to Category…” first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Underline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>fx</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>the file holds %1 rows and %2 columns.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::SprintPanel</name>
        <message>
            <source> Goal met!</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> Goal not reached.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> min</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> of %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 words written</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Duration</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>How long the writing sprint runs.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No goal</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Optional word target to reach during the sprint (0 = no goal).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ready</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sprint over: %1 words in %2 (%3 wpm).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start the sprint, or stop it early.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stop</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Time remaining in the current sprint.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word goal</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Words written so far this sprint, and progress toward the goal.</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::StatBlocksPanel</name>
        <message>
            <source>%1 (copy)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Actions</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Action</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add Stat</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Custom (system-neutral)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Stat Block</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete the stat block "%1"?</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Description</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Duplicate</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Freeform notes. Markdown is permitted.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Labelled statistics (AC, HP, ability scores, ...).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Named actions, attacks, traits, or abilities.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Stat Block</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Stat Block…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Notes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Action</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Remove Stat</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename Stat Block</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rename…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select or create a stat block</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stat</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Statistics</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>System template:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>System:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Tactics, lore, description…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The game system this block is written for. Leave blank for a system-neutral block.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Value</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Your stat blocks. Select one to edit it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>e.g. D&amp;D 5e (optional)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>e.g. Goblin</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::StatisticsPanel</name>
        <message>
            <source>%1 days</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1% dialogue</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>1 day</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Average number of words per sentence.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Average words / document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Avg mentions / entity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Avg sentence</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Consecutive days up to today with at least one word written.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy Statistics</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Counting…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Dialogue</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Documents</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities needing work</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities never mentioned in any document.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entities with few filled-in fields — candidates for more detail.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Entity mentions</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Estimated reading time at %1 words per minute.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Flesch Reading Ease (0–100): higher is easier to read.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Flesch–Kincaid grade level: the US school grade needed to read the text comfortably.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Grade %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Grade level</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Isolated entities</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Longest document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mean number of prose mentions per entity.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Mean word count per document.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Number of documents in the manuscript.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Number of timelines in the project.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reading ease</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reading time</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Share of classified prose that is dialogue (inside quotation marks) rather than narration.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Shortest document</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline events</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timelines</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Total auto-detected mentions of entities in the prose.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Total character count across every document.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Total characters</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Total events across all timelines.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Total word count across every document.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Total words</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Total worldbuilding entities in the codex.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word count of the longest document.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Word count of the shortest document.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Words logged today across all documents.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Words today</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Words written per day over the past year; the brighter the green, the busier the day.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Writing activity</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Writing streak</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>easy</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>fairly hard</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>hard</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>plain</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>under a minute</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>very easy</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>very hard</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>~%1 min</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::StylePanel</name>
        <message>
            <source>Adverb</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Apply Suggestion: “%1”</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Cliché</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy Description</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Filler</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Go to Issue</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ignore all %1 issues</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ignore “%1”</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No style issues found.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No visible style issues (some are ignored).</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Passive</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Readability</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Repetition</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stop ignoring style issues</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Style</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Wordiness</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::SubmissionsPanel</name>
        <message>
            <source>Agent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Contest</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Submission</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this submission? This cannot be redone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Submission…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Magazine</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New submission (agent / publisher / contest)…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Other</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Publisher</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Response due</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sent to</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stage</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Submitted</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Type</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Work</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::TaskEditorDialog</name>
        <message>
            <source>(none)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>About</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Agent</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Agent / publisher / contest name</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Board</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Completed</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Contest</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Details</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Details (optional)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Due</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Task</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Has due date</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Has submitted date</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>High</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Low</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Magazine</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Normal</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Notes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Other</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Priority</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Publisher</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Recipient type</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Response, terms, reading fee…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sent to</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Status</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Submission (leave blank for an ordinary task)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Submitted</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Urgent</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::TaskListPanel</name>
        <message>
            <source>Delete Task</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this task? This cannot be redone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Task…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New task…</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::TensionCurvePanel</name>
        <message>
            <source>%1 — tension %2/10</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy All as Text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copy Scene Info</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Each scene's tension level (set in the document inspector) plotted in reading order, so you can see the story's rising and falling tension.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Go to Scene</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Rate scenes' tension to see the curve</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save as Image…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Untitled</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelineConflictPanel</name>
        <message>
            <source>Copy Description</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Jump to Event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Jump to Event %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Continuity Rules…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No timeline conflicts — your timeline is consistent.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Re-check Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Suggest Fix with AI…</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelineController</name>
        <message>
            <source>%1 (copy)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(No layer)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(missing scene)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(no bookmarks yet)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed bookmark)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed lane)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(unnamed series)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>+ Event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>+ Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bookmarks ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>By character</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>By location</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>By tag</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>By timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Choose a span of at least one year.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Clear Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Collapse</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour by character</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour by location</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour by status</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour by tag</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Colour ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Compare…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Could not write the timeline export to %1.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Create a timeline first.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete “%1”? Edit › Undo will restore it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Density, sizing, labels, and what the timeline draws</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Detail</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Duplicate Event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Calendar</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Calendar…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Edit Event…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Event Colour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Expand</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export the timeline to an image or PDF at a chosen span, for print or a wall</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Export…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Filter (%1) ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Filter ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Fit</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>From year</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Generate from Scenes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Go to Date…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Group ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Hide lane</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Hide series</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Jump to a date in this project's calendar</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lanes (%1) ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lanes ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Large (2x)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Layers (%1) ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Layers ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lifespans</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Bookmarks…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Eras…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Markers…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Presets…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Reckonings…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage Timelines…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Manage ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Down</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move Up</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Move events</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name this span (for example, Act Two, or the war)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Event…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No colour coding</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No lanes to arrange</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No lanes to filter</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No layers yet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No scenes have a date yet. Set a scene date in Document Info.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open Scene</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>PNG Image (*.png);;PDF Document (*.pdf)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Poster (8x)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Preset name:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Presets ▾</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reckoning</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reorder timeline event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reset lane arrangement</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Reset series arrangement</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Resize event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Bookmark</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Current View as Preset…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save Timeline Preset</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save current span…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Save the span you are looking at, or jump to a saved one</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Screen (1x)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Series</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Set Colour…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show all lanes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show all layers</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show entity lifespans (born–died) as bars on their own lanes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show every event (Ctrl+0)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show timeline dates in a chosen reckoning</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Single lane</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>To year</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>View…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Wall (4x)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>What does this colour mean? (optional)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Zoom in (Ctrl++)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Zoom out (Ctrl+-)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>this event</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelineEventDialog</name>
        <message>
            <source> d</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> h</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> m</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(none)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(untitled event)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Add</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>After</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>After this date</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Before</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Before this date</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Circa (approximate)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Constraints</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Date certainty</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Description</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Duration</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>During</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Exact date</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>How certain the date is; an uncertain date draws as a soft band, not a crisp point</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Layer</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Location</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Parent event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Participants</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Relative constraints: a broken one is flagged in Conflicts, and moving the other event drags this one along. Select a row and press Delete to remove it.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Scenes</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Sometime during</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>This event is</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline Event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Title</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>What happens…</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelinePanel</name>
        <message>
            <source>%1 day</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 days</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 hour</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 hours</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 more</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 year</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 years</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n event(s) not shown here:</source>
            <translation>
                <numerusform>%n event not shown here:</numerusform>
                <numerusform>%n events not shown here:</numerusform>
            </translation>
        </message>
        <message>
            <source>(No character)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(No location)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(No tag)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(Ungrouped)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>(untitled event)</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>+%n more</source>
            <translation>
                <numerusform>+%n more</numerusform>
                <numerusform>+%n more</numerusform>
            </translation>
        </message>
        <message>
            <source>All events</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Click to open one.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Fit in View</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Lifespans</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Linked scenes: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Location: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>No details</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>No events in this range. %n event(s) lie outside it.</source>
            <translation>
                <numerusform>No events in this range. %n event lies outside it.</numerusform>
                <numerusform>No events in this range. %n events lie outside it.</numerusform>
            </translation>
        </message>
        <message>
            <source>No timelines yet</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Participants: %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Primary</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Primary (%1)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline position</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Untitled event</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>after </source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>and %n more</source>
            <translation>
                <numerusform>and %n more</numerusform>
                <numerusform>and %n more</numerusform>
            </translation>
        </message>
        <message>
            <source>before </source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>c. </source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>during </source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelineViewSettingsDialog</name>
        <message>
            <source> px</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A fixed pill row height, or Auto to size from the text</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Area</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Auto</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Axis minor ticks</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Bar thickness</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Comfortable</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Compact</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Conflict marks</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Default</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Density</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Density strip</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>How a quantitative series is drawn: a smooth line, a filled area, or a step function</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>How tightly lanes and events pack</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Line</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Ordinal (sequence) mode -- order events without dates</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Row height</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Series shape</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Show</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Stepped</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The thickness of a duration bar on the axis, or Default</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Timeline View Settings</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::UpdateFlow</name>
        <message>
            <source>Cancel</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::VersionHistoryDialog</name>
        <message>
            <source>%1  —  %2</source>
            <translation type="unfinished" />
        </message>
        <message numerus="yes">
            <source>%n line(s) added, %1 removed since this snapshot.</source>
            <translation>
                <numerusform>%n line added, %1 removed since this snapshot.</numerusform>
                <numerusform>%n lines added, %1 removed since this snapshot.</numerusform>
            </translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Before restoring "%1"</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Changes from the selected snapshot to the current draft:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Close</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Selected</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete Snapshot</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Delete this snapshot? This cannot be redone across a reload.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Name this snapshot:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restore "%1"? The current draft is snapshotted first, then replaced.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restore Selected</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restore Snapshot</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Restore version</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Select a snapshot to compare it with the current draft.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Snapshot %1</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Snapshot Current Draft</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Snapshot Current…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Snapshots (newest first):</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Version History</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::WelcomeDialog</name>
        <message>
            <source>A guided walkthrough of the main panels and what they do</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>A writing and worldbuilding workspace where your prose and the world behind it stay in sync. Pick a starting point:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Begin from an empty page and build as you go.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Continue work in a project folder you already have.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Explore a small ready-made world -- a codex, a chapter, and an outline.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Maybe later</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>New from a template…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open an existing project…</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Open the sample project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start from a Novel, Screenplay, or Campaign starter pack.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Start with a blank project</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Take a quick tour of the workspace</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Theme:</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Welcome to Kestrine</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ks::desktop::WritingHeatmap</name>
        <message>
            <source>%1 words on %2</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>1 word on %1</source>
            <translation type="unfinished" />
        </message>
    </context>
</TS>
