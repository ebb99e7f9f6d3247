<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
    <context>
        <name>QObject</name>
        <message>
            <source>Capture</source>
            <translation>Capturar</translation>
        </message>
        <message>
            <source>Capture Quote</source>
            <translation>Capturar cita</translation>
        </message>
        <message>
            <source>Select the quote from page %1 (or edit the text), then choose Capture.</source>
            <translation>Selecciona la cita de la página %1 (o edita el texto) y elige Capturar.</translation>
        </message>
    </context>
    <context>
        <name>SampleProject</name>
        <message>
            <source>Could not create the sample project file.</source>
            <translation>No se pudo crear el archivo del proyecto de ejemplo.</translation>
        </message>
    </context>
    <context>
        <name>ks::app::HttpExchange</name>
        <message>
            <source>A request header holds a line break, so the request was not sent.</source>
            <translation>Una cabecera de la solicitud contiene un salto de línea, así que la solicitud no se envió.</translation>
        </message>
        <message>
            <source>Error transferring %1 - server replied: %2</source>
            <translation>Error al transferir %1: el servidor respondió: %2</translation>
        </message>
        <message>
            <source>Only http and https addresses can be requested: %1</source>
            <translation>Solo se pueden solicitar direcciones http y https: %1</translation>
        </message>
        <message numerus="yes">
            <source>The request timed out: the server sent nothing for %n second(s).</source>
            <translation>
                <numerusform>La solicitud superó el tiempo de espera: el servidor no envió nada durante %n segundo.</numerusform>
                <numerusform>La solicitud superó el tiempo de espera: el servidor no envió nada durante %n segundos.</numerusform>
            </translation>
        </message>
        <message>
            <source>The server closed the connection before its answer was complete.</source>
            <translation>El servidor cerró la conexión antes de completar su respuesta.</translation>
        </message>
        <message>
            <source>The server redirected the request too many times.</source>
            <translation>El servidor redirigió la solicitud demasiadas veces.</translation>
        </message>
        <message>
            <source>The server's answer is not valid HTTP.</source>
            <translation>La respuesta del servidor no es HTTP válido.</translation>
        </message>
    </context>
    <context>
        <name>ks::app::RedirectRefusal</name>
        <message>
            <source>The server redirected the request to another server, %1; the redirect was not followed.</source>
            <translation>El servidor redirigió la petición a otro servidor, %1; no se siguió la redirección.</translation>
        </message>
        <message>
            <source>The server redirected the request to another server; the redirect was not followed.</source>
            <translation>El servidor redirigió la petición a otro servidor; no se siguió la redirección.</translation>
        </message>
    </context>
    <context>
        <name>ks::app::SpreadsheetLimits</name>
        <message>
            <source>A spreadsheet holds at most %1 rows and %2 columns; </source>
            <translation>Una hoja de cálculo admite como máximo %1 filas y %2 columnas; </translation>
        </message>
        <message>
            <source>The spreadsheet would take a file of %1, larger than the %2 a project file may be, and could not be opened again. Split it into smaller sheets.</source>
            <translation>La hoja de cálculo ocuparía un archivo de %1, mayor que los %2 que puede tener un archivo del proyecto, y no podría volver a abrirse. Divídela en hojas más pequeñas.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::AgendaPanel</name>
        <message>
            <source>Delete Task</source>
            <translation>Eliminar tarea</translation>
        </message>
        <message>
            <source>Delete this task? This cannot be redone across a reload.</source>
            <translation>¿Eliminar esta tarea? No se podrá rehacer tras recargar.</translation>
        </message>
        <message>
            <source>Edit Task…</source>
            <translation>Editar tarea…</translation>
        </message>
        <message>
            <source>Go to Linked Object</source>
            <translation>Ir al objeto enlazado</translation>
        </message>
        <message>
            <source>Later</source>
            <translation>Más adelante</translation>
        </message>
        <message>
            <source>Nothing due — you're all caught up.</source>
            <translation>Nada pendiente: lo tienes todo al día.</translation>
        </message>
        <message>
            <source>Overdue</source>
            <translation>Vencidas</translation>
        </message>
        <message>
            <source>This week</source>
            <translation>Esta semana</translation>
        </message>
        <message>
            <source>Today</source>
            <translation>Hoy</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::AiChatPanel</name>
        <message>
            <source>AI</source>
            <translation>IA</translation>
        </message>
        <message>
            <source>AI Error</source>
            <translation>Error de IA</translation>
        </message>
        <message>
            <source>AI Not Configured</source>
            <translation>IA sin configurar</translation>
        </message>
        <message>
            <source>Allow the assistant to make changes</source>
            <translation>Permitir que el asistente haga cambios</translation>
        </message>
        <message>
            <source>Ask the AI…</source>
            <translation>Pregunta a la IA…</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Cancelar</translation>
        </message>
        <message>
            <source>Cancelled.</source>
            <translation>Cancelado.</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Borrar</translation>
        </message>
        <message>
            <source>Configure an AI provider in AI ▸ AI Settings first.</source>
            <translation>Configura primero un proveedor de IA en IA ▸ Ajustes de IA.</translation>
        </message>
        <message>
            <source>Persona:</source>
            <translation>Personaje de IA:</translation>
        </message>
        <message>
            <source>Send</source>
            <translation>Enviar</translation>
        </message>
        <message>
            <source>Start a new conversation</source>
            <translation>Empezar una conversación nueva</translation>
        </message>
        <message>
            <source>Stop the request under way</source>
            <translation>Detener la solicitud en curso</translation>
        </message>
        <message>
            <source>The AI persona (voice/role) for this conversation</source>
            <translation>El personaje de IA (voz o papel) para esta conversación</translation>
        </message>
        <message>
            <source>Type a message and press Enter to chat with your AI provider</source>
            <translation>Escribe un mensaje y pulsa Intro para conversar con tu proveedor de IA</translation>
        </message>
        <message>
            <source>When on, the assistant can create and edit entities, documents, timeline events, and spreadsheets in this project. Every request applies as one undoable step.</source>
            <translation>Si está activado, el asistente puede crear y editar entidades, documentos, eventos de la cronología y hojas de cálculo en este proyecto. Cada petición se aplica como un único paso que se puede deshacer.</translation>
        </message>
        <message>
            <source>You</source>
            <translation>Tú</translation>
        </message>
        <message>
            <source>changed</source>
            <translation>cambiado</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::AiController</name>
        <message>
            <source>

— Tools used —
</source>
            <translation>

— Herramientas usadas —
</translation>
        </message>
        <message>
            <source>%1  (%2% match)</source>
            <translation>%1  (%2% de coincidencia)</translation>
        </message>
        <message>
            <source>%1 with AI…</source>
            <translation>%1 con IA…</translation>
        </message>
        <message>
            <source>&amp;Apply AI Command…</source>
            <translation>&amp;Aplicar comando de IA…</translation>
        </message>
        <message>
            <source>&amp;Build World Index</source>
            <translation>&amp;Construir índice del mundo</translation>
        </message>
        <message>
            <source>&amp;Find Similar Entities…</source>
            <translation>&amp;Buscar entidades similares…</translation>
        </message>
        <message>
            <source>&amp;Generate Image…</source>
            <translation>&amp;Generar imagen…</translation>
        </message>
        <message>
            <source>(untitled event)</source>
            <translation>(evento sin título)</translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>AI &amp;Settings…</source>
            <translation>A&amp;justes de IA…</translation>
        </message>
        <message>
            <source>AI Error</source>
            <translation>Error de IA</translation>
        </message>
        <message>
            <source>AI Not Configured</source>
            <translation>IA sin configurar</translation>
        </message>
        <message>
            <source>AI Token Budget Reached</source>
            <translation>Presupuesto de tokens de IA alcanzado</translation>
        </message>
        <message>
            <source>AI Token Usage</source>
            <translation>Uso de tokens de IA</translation>
        </message>
        <message>
            <source>Add more prose elsewhere in the manuscript to compare the voice against.</source>
            <translation>Añade más prosa en otras partes del manuscrito para poder comparar la voz.</translation>
        </message>
        <message>
            <source>Add, edit, or remove AI personas</source>
            <translation>Añade, edita o elimina personajes de IA</translation>
        </message>
        <message>
            <source>Add, edit, or remove reusable AI commands — named instructions you can apply to a selection, batch across documents, or chain</source>
            <translation>Añade, edita o elimina comandos de IA reutilizables: instrucciones con nombre que puedes aplicar a una selección, ejecutar en lote sobre varios documentos o encadenar</translation>
        </message>
        <message>
            <source>Added %1 entities to the Codex.</source>
            <translation>Se añadieron %1 entidades al Códice.</translation>
        </message>
        <message>
            <source>Agent</source>
            <translation>Agente</translation>
        </message>
        <message>
            <source>Agent Answer</source>
            <translation>Respuesta del agente</translation>
        </message>
        <message>
            <source>Answering</source>
            <translation>Respondiendo</translation>
        </message>
        <message>
            <source>Applied %1 drafted fields to “%2”.</source>
            <translation>Se aplicaron %1 campos redactados a «%2».</translation>
        </message>
        <message>
            <source>Apply AI Command</source>
            <translation>Aplicar comando de IA</translation>
        </message>
        <message>
            <source>Apply Selected</source>
            <translation>Aplicar selección</translation>
        </message>
        <message>
            <source>Apply one of your saved AI commands to the selected text, replacing it with the result</source>
            <translation>Aplica uno de tus comandos de IA guardados al texto seleccionado y lo sustituye por el resultado</translation>
        </message>
        <message>
            <source>As&amp;k Your World…</source>
            <translation>&amp;Pregunta a tu mundo…</translation>
        </message>
        <message>
            <source>Ask Your World</source>
            <translation>Pregunta a tu mundo</translation>
        </message>
        <message>
            <source>Ask a question about your world:</source>
            <translation>Haz una pregunta sobre tu mundo:</translation>
        </message>
        <message>
            <source>Ask a question answered from the most relevant Codex entities (semantic retrieval)</source>
            <translation>Haz una pregunta que se responde con las entidades más relevantes del Códice (búsqueda semántica)</translation>
        </message>
        <message>
            <source>Ask an A&amp;gent…</source>
            <translation>Preguntar a un agen&amp;te…</translation>
        </message>
        <message>
            <source>Ask an Agent</source>
            <translation>Preguntar a un agente</translation>
        </message>
        <message>
            <source>Ask the AI agent a question about your world:</source>
            <translation>Hazle al agente de IA una pregunta sobre tu mundo:</translation>
        </message>
        <message>
            <source>Assistant changes applied — one Undo reverts them.</source>
            <translation>Cambios del asistente aplicados: un solo Deshacer los revierte.</translation>
        </message>
        <message>
            <source>Audio (*.mp3 *.wav *.opus)</source>
            <translation>Audio (*.mp3 *.wav *.opus)</translation>
        </message>
        <message>
            <source>Autonomous (don't ask)</source>
            <translation>Autónomo (sin preguntar)</translation>
        </message>
        <message>
            <source>Batch AI Co&amp;mmand…</source>
            <translation>Co&amp;mando de IA por lotes…</translation>
        </message>
        <message>
            <source>Batch AI Command</source>
            <translation>Comando de IA por lotes</translation>
        </message>
        <message>
            <source>Batch Results — %1</source>
            <translation>Resultados del lote: %1</translation>
        </message>
        <message>
            <source>Brainstorm</source>
            <translation>Lluvia de ideas</translation>
        </message>
        <message>
            <source>Brainstorm ideas about:</source>
            <translation>Lluvia de ideas sobre:</translation>
        </message>
        <message>
            <source>Brainstorming</source>
            <translation>Generando ideas</translation>
        </message>
        <message>
            <source>Brainstorm…</source>
            <translation>Lluvia de ideas…</translation>
        </message>
        <message>
            <source>Budget: %1 tokens.</source>
            <translation>Presupuesto: %1 tokens.</translation>
        </message>
        <message>
            <source>Budget: none (unlimited).</source>
            <translation>Presupuesto: ninguno (ilimitado).</translation>
        </message>
        <message>
            <source>Build World Index</source>
            <translation>Construir índice del mundo</translation>
        </message>
        <message>
            <source>Building world index…</source>
            <translation>Construyendo el índice del mundo…</translation>
        </message>
        <message>
            <source>Check Consistency</source>
            <translation>Comprobar coherencia</translation>
        </message>
        <message>
            <source>Check Voice Consistency</source>
            <translation>Comprobar coherencia de la voz</translation>
        </message>
        <message>
            <source>Checking consistency</source>
            <translation>Comprobando la coherencia</translation>
        </message>
        <message>
            <source>Checking voice</source>
            <translation>Comprobando la voz</translation>
        </message>
        <message>
            <source>Codex: %1 categories, %2 entities.</source>
            <translation>Códice: %1 categorías, %2 entidades.</translation>
        </message>
        <message>
            <source>Command Chain</source>
            <translation>Cadena de comandos</translation>
        </message>
        <message>
            <source>Command Chain Result</source>
            <translation>Resultado de la cadena de comandos</translation>
        </message>
        <message>
            <source>Command:</source>
            <translation>Comando:</translation>
        </message>
        <message>
            <source>Configure an AI provider and open a project before using act mode.</source>
            <translation>Configura un proveedor de IA y abre un proyecto antes de usar el modo de acción.</translation>
        </message>
        <message>
            <source>Configure your AI provider — endpoint, API key, and model</source>
            <translation>Configura tu proveedor de IA: servicio, clave de API y modelo</translation>
        </message>
        <message>
            <source>Consistency Check</source>
            <translation>Comprobación de coherencia</translation>
        </message>
        <message>
            <source>Continuation</source>
            <translation>Continuación</translation>
        </message>
        <message>
            <source>Continue Writing</source>
            <translation>Seguir escribiendo</translation>
        </message>
        <message>
            <source>Continuing</source>
            <translation>Continuando</translation>
        </message>
        <message>
            <source>Conversion Report</source>
            <translation>Informe de conversión</translation>
        </message>
        <message>
            <source>Conversion report — %1</source>
            <translation>Informe de conversión: %1</translation>
        </message>
        <message>
            <source>Convert a &amp;Folder with AI…</source>
            <translation>Convertir una &amp;carpeta con IA…</translation>
        </message>
        <message>
            <source>Convert a Folder with AI</source>
            <translation>Convertir una carpeta con IA</translation>
        </message>
        <message>
            <source>Convert an entire folder of files into this project with your AI provider — entities, timeline, sheets, media, and more</source>
            <translation>Convertir toda una carpeta de archivos en este proyecto con tu proveedor de IA: entidades, cronología, hojas, medios y más</translation>
        </message>
        <message>
            <source>Convert folder with AI</source>
            <translation>Convertir carpeta con IA</translation>
        </message>
        <message>
            <source>Convert folder: codex</source>
            <translation>Convertir carpeta: códice</translation>
        </message>
        <message>
            <source>Convert folder: documents</source>
            <translation>Convertir carpeta: documentos</translation>
        </message>
        <message>
            <source>Convert folder: game tools</source>
            <translation>Convertir carpeta: herramientas de juego</translation>
        </message>
        <message>
            <source>Convert folder: media and sources</source>
            <translation>Convertir carpeta: multimedia y fuentes</translation>
        </message>
        <message>
            <source>Convert folder: planning</source>
            <translation>Convertir carpeta: planificación</translation>
        </message>
        <message>
            <source>Convert folder: spreadsheets</source>
            <translation>Convertir carpeta: hojas de cálculo</translation>
        </message>
        <message>
            <source>Convert folder: timeline</source>
            <translation>Convertir carpeta: cronología</translation>
        </message>
        <message>
            <source>Converting '%1' with AI…</source>
            <translation>Convirtiendo «%1» con IA…</translation>
        </message>
        <message>
            <source>Could not save the generated speech.</source>
            <translation>No se pudo guardar la voz generada.</translation>
        </message>
        <message>
            <source>Create Selected</source>
            <translation>Crear selección</translation>
        </message>
        <message>
            <source>Describe the image to generate:</source>
            <translation>Describe la imagen que quieres generar:</translation>
        </message>
        <message>
            <source>Draft Details with AI</source>
            <translation>Redactar detalles con IA</translation>
        </message>
        <message>
            <source>Draft Details with AI…</source>
            <translation>Redactar detalles con IA…</translation>
        </message>
        <message>
            <source>Draft entity details</source>
            <translation>Redactar detalles de la entidad</translation>
        </message>
        <message>
            <source>Drafted Details for “%1”</source>
            <translation>Detalles redactados para «%1»</translation>
        </message>
        <message>
            <source>Drafting details</source>
            <translation>Redactando detalles</translation>
        </message>
        <message>
            <source>Embed your Codex entities for semantic search (needs an embeddings endpoint in AI Settings)</source>
            <translation>Genera embeddings de las entidades del Códice para la búsqueda semántica (necesita un servicio de embeddings en Ajustes de IA)</translation>
        </message>
        <message>
            <source>Embeddings Not Configured</source>
            <translation>Embeddings sin configurar</translation>
        </message>
        <message>
            <source>Entities matching “%1”:</source>
            <translation>Entidades que coinciden con «%1»:</translation>
        </message>
        <message>
            <source>Entities most similar to “%1”:</source>
            <translation>Entidades más parecidas a «%1»:</translation>
        </message>
        <message>
            <source>Entity</source>
            <translation>Entidad</translation>
        </message>
        <message>
            <source>Find Similar Entities</source>
            <translation>Buscar entidades similares</translation>
        </message>
        <message>
            <source>Find codex entities by meaning or mood:</source>
            <translation>Busca entidades del códice por significado o ambiente:</translation>
        </message>
        <message>
            <source>Find the Codex entities most semantically similar to the selected one (needs a built World Index)</source>
            <translation>Busca las entidades del Códice más parecidas en significado a la seleccionada (necesita el índice del mundo construido)</translation>
        </message>
        <message>
            <source>Folder converted — each stage is its own Undo step.</source>
            <translation>Carpeta convertida: cada etapa es un paso de Deshacer.</translation>
        </message>
        <message>
            <source>Folder converted — one Undo takes it all back.</source>
            <translation>Carpeta convertida: un solo Deshacer lo revierte todo.</translation>
        </message>
        <message>
            <source>GM</source>
            <translation>DJ</translation>
        </message>
        <message>
            <source>Generate &amp;Codex from Manuscript…</source>
            <translation>Generar có&amp;dice desde el manuscrito…</translation>
        </message>
        <message>
            <source>Generate &amp;Speech…</source>
            <translation>Generar &amp;voz…</translation>
        </message>
        <message>
            <source>Generate Codex from Manuscript</source>
            <translation>Generar códice desde el manuscrito</translation>
        </message>
        <message>
            <source>Generate Image</source>
            <translation>Generar imagen</translation>
        </message>
        <message>
            <source>Generate Speech</source>
            <translation>Generar voz</translation>
        </message>
        <message>
            <source>Generate an image from a description and insert it (needs an image endpoint in AI Settings)</source>
            <translation>Genera una imagen a partir de una descripción y la inserta (necesita un servicio de imágenes en Ajustes de IA)</translation>
        </message>
        <message>
            <source>Generate codex from manuscript</source>
            <translation>Generar códice desde el manuscrito</translation>
        </message>
        <message>
            <source>Generating image…</source>
            <translation>Generando imagen…</translation>
        </message>
        <message>
            <source>Generating speech…</source>
            <translation>Generando voz…</translation>
        </message>
        <message>
            <source>How should it be rewritten?</source>
            <translation>¿Cómo quieres reescribirlo?</translation>
        </message>
        <message>
            <source>How should the conversion run?

Supervised asks you about each ambiguous file (a PDF, a map image) before deciding. Autonomous decides everything itself and reports what it did.

Autonomous: one Undo takes the whole conversion back. Supervised: each stage you accept is one Undo step.</source>
            <translation>¿Cómo debe hacerse la conversión?

El modo supervisado te pregunta por cada archivo ambiguo (un PDF, la imagen de un mapa) antes de decidir. El modo autónomo lo decide todo solo e informa de lo que hizo.

Autónomo: un solo Deshacer revierte toda la conversión. Supervisado: cada etapa que aceptes es un paso de Deshacer.</translation>
        </message>
        <message>
            <source>Ideas</source>
            <translation>Ideas</translation>
        </message>
        <message>
            <source>Image Generation Not Configured</source>
            <translation>Generación de imágenes sin configurar</translation>
        </message>
        <message numerus="yes">
            <source>Indexed %n codex entity(s) for semantic search.</source>
            <translation>
                <numerusform>Se indexó %n entidad del códice para la búsqueda semántica.</numerusform>
                <numerusform>Se indexaron %n entidades del códice para la búsqueda semántica.</numerusform>
            </translation>
        </message>
        <message>
            <source>Let AI read your manuscript and propose the worldbuilding entities it mentions but your Codex is missing — review the suggestions and add the ones you want</source>
            <translation>Deja que la IA lea tu manuscrito y proponga las entidades del mundo que menciona y que faltan en tu Códice; revisa las sugerencias y añade las que quieras</translation>
        </message>
        <message>
            <source>Let an AI agent look things up in your Codex (via tools) to answer a question</source>
            <translation>Deja que un agente de IA consulte tu Códice (con herramientas) para responder a una pregunta</translation>
        </message>
        <message>
            <source>Manage &amp;Personas…</source>
            <translation>Gestionar pe&amp;rsonajes de IA…</translation>
        </message>
        <message>
            <source>Manage AI &amp;Commands…</source>
            <translation>Gestionar coma&amp;ndos de IA…</translation>
        </message>
        <message>
            <source>New Entities from the Manuscript</source>
            <translation>Nuevas entidades desde el manuscrito</translation>
        </message>
        <message>
            <source>No AI provider is configured yet. Open AI Settings now?</source>
            <translation>Todavía no hay ningún proveedor de IA configurado. ¿Abrir ahora los Ajustes de IA?</translation>
        </message>
        <message>
            <source>No audio was returned.</source>
            <translation>No se recibió audio.</translation>
        </message>
        <message>
            <source>No embedding was returned for the query.</source>
            <translation>No se recibió ningún embedding para la consulta.</translation>
        </message>
        <message>
            <source>No embedding was returned for the question.</source>
            <translation>No se recibió ningún embedding para la pregunta.</translation>
        </message>
        <message>
            <source>No embeddings endpoint is configured. Open AI Settings now?</source>
            <translation>No hay ningún servicio de embeddings configurado. ¿Abrir ahora los Ajustes de IA?</translation>
        </message>
        <message>
            <source>No entities matched “%1”.</source>
            <translation>Ninguna entidad coincide con «%1».</translation>
        </message>
        <message>
            <source>No image endpoint is configured. Open AI Settings now?</source>
            <translation>No hay ningún servicio de imágenes configurado. ¿Abrir ahora los Ajustes de IA?</translation>
        </message>
        <message>
            <source>No semantically similar entities were found.</source>
            <translation>No se encontraron entidades de significado parecido.</translation>
        </message>
        <message>
            <source>No speech endpoint is configured. Open AI Settings now?</source>
            <translation>No hay ningún servicio de voz configurado. ¿Abrir ahora los Ajustes de IA?</translation>
        </message>
        <message>
            <source>Other</source>
            <translation>Otro</translation>
        </message>
        <message>
            <source>Read the selected text (or whole document) aloud with AI and save the audio (needs a speech endpoint in AI Settings)</source>
            <translation>Lee en voz alta con IA el texto seleccionado (o todo el documento) y guarda el audio (necesita un servicio de voz en Ajustes de IA)</translation>
        </message>
        <message>
            <source>Reading the manuscript</source>
            <translation>Leyendo el manuscrito</translation>
        </message>
        <message>
            <source>Review cancelled — nothing was applied.</source>
            <translation>Revisión cancelada: no se aplicó nada.</translation>
        </message>
        <message>
            <source>Rewrite</source>
            <translation>Reescribir</translation>
        </message>
        <message>
            <source>Rewrite Selection…</source>
            <translation>Reescribir selección…</translation>
        </message>
        <message>
            <source>Rewriting</source>
            <translation>Reescribiendo</translation>
        </message>
        <message>
            <source>Run Command C&amp;hain…</source>
            <translation>Ejecutar cadena de c&amp;omandos…</translation>
        </message>
        <message>
            <source>Run Command Chain</source>
            <translation>Ejecutar cadena de comandos</translation>
        </message>
        <message>
            <source>Run one AI command over several documents at once and review the per-document results</source>
            <translation>Ejecuta un comando de IA sobre varios documentos a la vez y revisa los resultados de cada uno</translation>
        </message>
        <message>
            <source>Run several AI commands in sequence over the selection, each command's output feeding the next</source>
            <translation>Ejecuta varios comandos de IA seguidos sobre la selección; la salida de cada uno alimenta al siguiente</translation>
        </message>
        <message>
            <source>Running '%1' over %2 documents…</source>
            <translation>Ejecutando «%1» sobre %2 documentos…</translation>
        </message>
        <message>
            <source>Running a chain of %1 commands…</source>
            <translation>Ejecutando una cadena de %1 comandos…</translation>
        </message>
        <message>
            <source>Save Speech Audio</source>
            <translation>Guardar audio de voz</translation>
        </message>
        <message>
            <source>Save conversion report</source>
            <translation>Guardar informe de conversión</translation>
        </message>
        <message>
            <source>Saved the generated speech.</source>
            <translation>Se guardó la voz generada.</translation>
        </message>
        <message>
            <source>Se&amp;mantic Search…</source>
            <translation>Búsqueda s&amp;emántica…</translation>
        </message>
        <message>
            <source>Search your Codex by meaning or mood — type a phrase and find the most semantically related entities (needs a built World Index)</source>
            <translation>Busca en tu Códice por significado o ambiente: escribe una frase y encuentra las entidades más relacionadas (necesita el índice del mundo construido)</translation>
        </message>
        <message>
            <source>Searching your world…</source>
            <translation>Buscando en tu mundo…</translation>
        </message>
        <message>
            <source>Select a codex entity first.</source>
            <translation>Selecciona primero una entidad del códice.</translation>
        </message>
        <message>
            <source>Select the details to apply:</source>
            <translation>Selecciona los detalles que quieres aplicar:</translation>
        </message>
        <message>
            <source>Select the entities to add to your Codex:</source>
            <translation>Selecciona las entidades que quieres añadir a tu Códice:</translation>
        </message>
        <message>
            <source>Select the text to apply the command to first.</source>
            <translation>Selecciona primero el texto al que aplicar el comando.</translation>
        </message>
        <message>
            <source>Select the text to rewrite first.</source>
            <translation>Selecciona primero el texto que quieres reescribir.</translation>
        </message>
        <message>
            <source>Semantic Search</source>
            <translation>Búsqueda semántica</translation>
        </message>
        <message>
            <source>Show the AI tokens spent this session against your budget, and reset the counter</source>
            <translation>Muestra los tokens de IA gastados en esta sesión frente a tu presupuesto y permite poner a cero el contador</translation>
        </message>
        <message>
            <source>Similar Entities</source>
            <translation>Entidades similares</translation>
        </message>
        <message>
            <source>Suggesting a fix</source>
            <translation>Proponiendo una corrección</translation>
        </message>
        <message>
            <source>Summarize</source>
            <translation>Resumir</translation>
        </message>
        <message>
            <source>Summarizing</source>
            <translation>Resumiendo</translation>
        </message>
        <message>
            <source>Summary</source>
            <translation>Resumen</translation>
        </message>
        <message>
            <source>Supervised (ask me)</source>
            <translation>Supervisado (preguntarme)</translation>
        </message>
        <message>
            <source>The AI did not propose any new entities.</source>
            <translation>La IA no propuso ninguna entidad nueva.</translation>
        </message>
        <message>
            <source>The AI did not return any details to add.</source>
            <translation>La IA no devolvió ningún detalle que añadir.</translation>
        </message>
        <message>
            <source>The agent is working…</source>
            <translation>El agente está trabajando…</translation>
        </message>
        <message>
            <source>The assistant is still applying a previous request. Try again when it finishes.</source>
            <translation>El asistente todavía está aplicando una petición anterior. Vuelve a intentarlo cuando termine.</translation>
        </message>
        <message>
            <source>The assistant is working…</source>
            <translation>El asistente está trabajando…</translation>
        </message>
        <message>
            <source>The generated image could not be retrieved.</source>
            <translation>No se pudo obtener la imagen generada.</translation>
        </message>
        <message>
            <source>The project was closed while the assistant was working, so the request was abandoned.</source>
            <translation>El proyecto se cerró mientras el asistente trabajaba, así que la petición se abandonó.</translation>
        </message>
        <message>
            <source>The world index does not yet cover this entity. Build it now (embeds your codex entities)?</source>
            <translation>El índice del mundo todavía no incluye esta entidad. ¿Construirlo ahora (genera los embeddings de las entidades del códice)?</translation>
        </message>
        <message>
            <source>The world index is empty. Build it now (embeds your codex entities)?</source>
            <translation>El índice del mundo está vacío. ¿Construirlo ahora (genera los embeddings de las entidades del códice)?</translation>
        </message>
        <message>
            <source>There are no codex entities to index yet.</source>
            <translation>Todavía no hay entidades del códice que indexar.</translation>
        </message>
        <message>
            <source>There are no documents with text to run a command on.</source>
            <translation>No hay documentos con texto sobre los que ejecutar un comando.</translation>
        </message>
        <message>
            <source>There is no manuscript text to read yet.</source>
            <translation>Todavía no hay texto del manuscrito que leer.</translation>
        </message>
        <message>
            <source>There is no text to run the chain on.</source>
            <translation>No hay texto sobre el que ejecutar la cadena.</translation>
        </message>
        <message>
            <source>There is no text to speak. Select some text, or open a document.</source>
            <translation>No hay texto que leer en voz alta. Selecciona algún texto o abre un documento.</translation>
        </message>
        <message>
            <source>This session has used %1 AI tokens, passing your budget of %2. Raise or clear the budget in AI ▸ Settings, or reset the counter from AI ▸ Token Usage.</source>
            <translation>Esta sesión ha usado %1 tokens de IA y ha superado tu presupuesto de %2. Sube o quita el presupuesto en IA ▸ Ajustes, o pon a cero el contador en IA ▸ Uso de tokens.</translation>
        </message>
        <message>
            <source>This session's AI token usage:

Prompt: %1
Completion: %2
Total: %3

%4

Reset the counter?</source>
            <translation>Uso de tokens de IA en esta sesión:

Petición: %1
Respuesta: %2
Total: %3

%4

¿Poner a cero el contador?</translation>
        </message>
        <message>
            <source>Timeline Fix</source>
            <translation>Corrección de la cronología</translation>
        </message>
        <message>
            <source>Token &amp;Usage…</source>
            <translation>&amp;Uso de tokens…</translation>
        </message>
        <message>
            <source>Voice Consistency</source>
            <translation>Coherencia de la voz</translation>
        </message>
        <message>
            <source>Voice Generation Not Configured</source>
            <translation>Generación de voz sin configurar</translation>
        </message>
        <message>
            <source>World Index</source>
            <translation>Índice del mundo</translation>
        </message>
        <message>
            <source>World: %1 sources, %2 tasks, %3 plot threads, %4 languages, %5 stat blocks, %6 roll tables, %7 maps, %8 media.</source>
            <translation>Mundo: %1 fuentes, %2 tareas, %3 tramas, %4 idiomas, %5 fichas de estadísticas, %6 tablas de tiradas, %7 mapas, %8 archivos multimedia.</translation>
        </message>
        <message>
            <source>Writing: %1 documents (%2 GM-restricted), %3 events, %4 eras, %5 spreadsheets.</source>
            <translation>Escritura: %1 documentos (%2 reservados al DJ), %3 eventos, %4 eras, %5 hojas de cálculo.</translation>
        </message>
        <message>
            <source>[error] %1</source>
            <translation>[error] %1</translation>
        </message>
        <message>
            <source>at %1</source>
            <translation>en %1</translation>
        </message>
        <message>
            <source>lasts %1 min</source>
            <translation>dura %1 min</translation>
        </message>
        <message>
            <source>starts at minute %1</source>
            <translation>empieza en el minuto %1</translation>
        </message>
        <message>
            <source>this document</source>
            <translation>este documento</translation>
        </message>
        <message>
            <source>with %1</source>
            <translation>con %1</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::AiSettingsDialog</name>
        <message>
            <source>AI Settings</source>
            <translation>Ajustes de IA</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::AiSettingsWidget</name>
        <message>
            <source> tokens</source>
            <translation> tokens</translation>
        </message>
        <message>
            <source>A cap on tokens spent per session (all AI features combined). 0 means no limit; you get a warning once a session's usage passes it.</source>
            <translation>Un tope de tokens por sesión (todas las funciones de IA juntas). 0 significa sin límite; recibirás un aviso cuando el uso de una sesión lo supere.</translation>
        </message>
        <message>
            <source>API key</source>
            <translation>Clave de API</translation>
        </message>
        <message>
            <source>Default sampling temperature: 0 is focused and deterministic, higher is more varied.</source>
            <translation>Temperatura de muestreo predeterminada: 0 es precisa y determinista; cuanto más alta, más variada.</translation>
        </message>
        <message>
            <source>Embeddings URL</source>
            <translation>URL de embeddings</translation>
        </message>
        <message>
            <source>Embeddings model</source>
            <translation>Modelo de embeddings</translation>
        </message>
        <message>
            <source>Endpoint URL</source>
            <translation>URL del servicio</translation>
        </message>
        <message>
            <source>Image URL</source>
            <translation>URL de imágenes</translation>
        </message>
        <message>
            <source>Image model</source>
            <translation>Modelo de imágenes</translation>
        </message>
        <message>
            <source>Kestrine connects only to the provider you choose here. A cloud endpoint sends the text you ask about off this device, so use one you trust for sensitive work -- or point this at a local server to keep everything on your machine.</source>
            <translation>Kestrine solo se conecta al proveedor que elijas aquí. Un servicio en la nube envía fuera de este dispositivo el texto sobre el que preguntas, así que usa uno de confianza para el trabajo delicado, o apunta a un servidor local para que todo se quede en tu equipo.</translation>
        </message>
        <message>
            <source>Model</source>
            <translation>Modelo</translation>
        </message>
        <message>
            <source>No system keychain is available on this computer, so the API key is kept only until Kestrine closes: enter it again after a restart. It is never written to a file.</source>
            <translation>Este equipo no tiene un llavero del sistema, así que la clave de API solo se guarda hasta que Kestrine se cierre: vuelve a introducirla tras reiniciar. Nunca se escribe en un archivo.</translation>
        </message>
        <message>
            <source>Optional: an OpenAI-compatible embeddings URL. Set it (and a model) to enable semantic codex retrieval; the API key above is reused. Leave empty to keep embeddings features off.</source>
            <translation>Opcional: una URL de embeddings compatible con OpenAI. Indícala (junto con un modelo) para activar la búsqueda semántica en el códice; se reutiliza la clave de API de arriba. Déjala vacía para mantener desactivadas las funciones de embeddings.</translation>
        </message>
        <message>
            <source>Optional: an OpenAI-compatible image-generation URL. Set it (and a model) to enable image generation; the API key above is reused. Leave empty to keep image features off.</source>
            <translation>Opcional: una URL de generación de imágenes compatible con OpenAI. Indícala (junto con un modelo) para activar la generación de imágenes; se reutiliza la clave de API de arriba. Déjala vacía para mantener desactivadas las funciones de imagen.</translation>
        </message>
        <message>
            <source>Optional: an OpenAI-compatible text-to-speech URL. Set it (and a model) to enable voice generation; the API key above is reused. Leave empty to keep voice features off.</source>
            <translation>Opcional: una URL de texto a voz compatible con OpenAI. Indícala (junto con un modelo) para activar la generación de voz; se reutiliza la clave de API de arriba. Déjala vacía para mantener desactivadas las funciones de voz.</translation>
        </message>
        <message>
            <source>Reading the key from the system keychain…</source>
            <translation>Leyendo la clave del llavero del sistema…</translation>
        </message>
        <message>
            <source>Redact codex names before sending to a cloud endpoint</source>
            <translation>Ocultar los nombres del códice antes de enviar a un servicio en la nube</translation>
        </message>
        <message>
            <source>Session token budget</source>
            <translation>Presupuesto de tokens por sesión</translation>
        </message>
        <message>
            <source>Speech URL</source>
            <translation>URL de voz</translation>
        </message>
        <message>
            <source>Speech model</source>
            <translation>Modelo de voz</translation>
        </message>
        <message>
            <source>Speech voice</source>
            <translation>Voz</translation>
        </message>
        <message>
            <source>Temperature</source>
            <translation>Temperatura</translation>
        </message>
        <message>
            <source>The OpenAI-compatible chat-completions URL of your provider (a hosted API or a local server such as Ollama or llama.cpp).</source>
            <translation>La URL de chat completions compatible con OpenAI de tu proveedor (una API alojada o un servidor local como Ollama o llama.cpp).</translation>
        </message>
        <message>
            <source>The embeddings model to request, e.g. text-embedding-3-small.</source>
            <translation>El modelo de embeddings que se pide, p. ej. text-embedding-3-small.</translation>
        </message>
        <message>
            <source>The image model to request, e.g. gpt-image-1 or dall-e-3.</source>
            <translation>El modelo de imágenes que se pide, p. ej. gpt-image-1 o dall-e-3.</translation>
        </message>
        <message>
            <source>The model name to request, e.g. gpt-4o-mini or a local model id.</source>
            <translation>El nombre del modelo que se pide, p. ej. gpt-4o-mini o el identificador de un modelo local.</translation>
        </message>
        <message>
            <source>The speech model to request, e.g. tts-1.</source>
            <translation>El modelo de voz que se pide, p. ej. tts-1.</translation>
        </message>
        <message>
            <source>The voice to use, e.g. alloy. Leave empty for the provider's default.</source>
            <translation>La voz que se usa, p. ej. alloy. Déjala vacía para usar la predeterminada del proveedor.</translation>
        </message>
        <message>
            <source>When on, entity names from your Codex are replaced with placeholders before a request to a cloud (non-local) endpoint, and restored in the reply, so they are not sent off-device. This reduces the model's context.</source>
            <translation>Si está activado, los nombres de entidades de tu Códice se sustituyen por marcadores antes de cada petición a un servicio en la nube (no local) y se restauran en la respuesta, de modo que no salen del dispositivo. Esto reduce el contexto del modelo.</translation>
        </message>
        <message>
            <source>Your provider API key, sent as a Bearer token. Stored on this computer only, never in the project. Leave empty for a local server needing none.</source>
            <translation>La clave de API de tu proveedor, enviada como token Bearer. Se guarda solo en este equipo, nunca en el proyecto. Déjala vacía si el servidor local no la necesita.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::AnnotationView</name>
        <message>
            <source>Delete Annotation</source>
            <translation>Eliminar anotación</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::BatchCommandDialog</name>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>Batch AI Command</source>
            <translation>Comando de IA por lotes</translation>
        </message>
        <message>
            <source>Command to run on each selected document:</source>
            <translation>Comando que ejecutar en cada documento seleccionado:</translation>
        </message>
        <message>
            <source>Documents:</source>
            <translation>Documentos:</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::BeatSheetPanel</name>
        <message>
            <source>%1 of %2 beats filled</source>
            <translation>%1 de %2 beats cubiertos</translation>
        </message>
        <message>
            <source>%1%</source>
            <translation>%1%</translation>
        </message>
        <message>
            <source>(no structure)</source>
            <translation>(sin estructura)</translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>Assign Current Scene</source>
            <translation>Asignar escena actual</translation>
        </message>
        <message>
            <source>Beat</source>
            <translation>Beat</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Borrar</translation>
        </message>
        <message>
            <source>No structure template applied. Choose one above.</source>
            <translation>No se ha aplicado ninguna plantilla de estructura. Elige una arriba.</translation>
        </message>
        <message>
            <source>Open Scene</source>
            <translation>Abrir escena</translation>
        </message>
        <message>
            <source>Scene</source>
            <translation>Escena</translation>
        </message>
        <message>
            <source>Select a scene, then assign it to a beat.</source>
            <translation>Selecciona una escena y asígnala a un beat.</translation>
        </message>
        <message>
            <source>Structure:</source>
            <translation>Estructura:</translation>
        </message>
        <message>
            <source>Target</source>
            <translation>Objetivo</translation>
        </message>
        <message>
            <source>The story-structure template to plot against</source>
            <translation>La plantilla de estructura narrativa con la que planificar</translation>
        </message>
        <message>
            <source>This scene: %1</source>
            <translation>Esta escena: %1</translation>
        </message>
        <message>
            <source>— unassigned —</source>
            <translation>— sin asignar —</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::BoardsController</name>
        <message>
            <source>Captured a quote from page %1</source>
            <translation>Se capturó una cita de la página %1</translation>
        </message>
        <message>
            <source>New Task</source>
            <translation>Nueva tarea</translation>
        </message>
        <message>
            <source>Open PD&amp;F…</source>
            <translation>Abrir PD&amp;F…</translation>
        </message>
        <message>
            <source>Open PDF</source>
            <translation>Abrir PDF</translation>
        </message>
        <message>
            <source>Open a PDF document in the PDF reader</source>
            <translation>Abre un documento PDF en el lector de PDF</translation>
        </message>
        <message>
            <source>PDF</source>
            <translation>PDF</translation>
        </message>
        <message>
            <source>PDF documents (*.pdf)</source>
            <translation>Documentos PDF (*.pdf)</translation>
        </message>
        <message>
            <source>Quote from %1, p. %2</source>
            <translation>Cita de %1, p. %2</translation>
        </message>
        <message>
            <source>Task for Document…</source>
            <translation>Tarea para el documento…</translation>
        </message>
        <message>
            <source>Task for Entity…</source>
            <translation>Tarea para la entidad…</translation>
        </message>
        <message>
            <source>Task title:</source>
            <translation>Título de la tarea:</translation>
        </message>
        <message>
            <source>The source's file “%1” is not inside the project folder, so it is not opened.</source>
            <translation>El archivo de la fuente «%1» no está dentro de la carpeta del proyecto, así que no se abre.</translation>
        </message>
        <message>
            <source>p. %1</source>
            <translation>p. %1</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CalendarDialog</name>
        <message>
            <source>A calendar needs at least one month.</source>
            <translation>Un calendario necesita al menos un mes.</translation>
        </message>
        <message>
            <source>A calendar needs at least one weekday.</source>
            <translation>Un calendario necesita al menos un día de la semana.</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Añadir</translation>
        </message>
        <message>
            <source>Apply the new calendar?</source>
            <translation>¿Aplicar el nuevo calendario?</translation>
        </message>
        <message>
            <source>Days</source>
            <translation>Días</translation>
        </message>
        <message>
            <source>Define this world's calendar: its era, its months (each with a length), and its weekday cycle. Dates on the timeline use these.</source>
            <translation>Define el calendario de este mundo: su era, sus meses (cada uno con su duración) y su ciclo de días de la semana. Las fechas de la cronología los usan.</translation>
        </message>
        <message>
            <source>Edit Calendar</source>
            <translation>Editar calendario</translation>
        </message>
        <message>
            <source>Era name:</source>
            <translation>Nombre de la era:</translation>
        </message>
        <message>
            <source>Every month needs a length of at least one day.</source>
            <translation>Cada mes debe durar al menos un día.</translation>
        </message>
        <message>
            <source>Every month needs a name.</source>
            <translation>Cada mes necesita un nombre.</translation>
        </message>
        <message>
            <source>For example, “%1” moves from %2 to %3.</source>
            <translation>Por ejemplo, «%1» pasa de %2 a %3.</translation>
        </message>
        <message>
            <source>Month</source>
            <translation>Mes</translation>
        </message>
        <message>
            <source>Months:</source>
            <translation>Meses:</translation>
        </message>
        <message>
            <source>Move Down</source>
            <translation>Bajar</translation>
        </message>
        <message>
            <source>Move Up</source>
            <translation>Subir</translation>
        </message>
        <message>
            <source>New Day</source>
            <translation>Nuevo día</translation>
        </message>
        <message>
            <source>New Month</source>
            <translation>Nuevo mes</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
        <message>
            <source>The months add up to %1 days; a year can hold at most %2 days, or its dates could not be stored exactly. Shorten some months.</source>
            <translation>Los meses suman %1 días; un año puede tener como máximo %2 días, o sus fechas no podrían guardarse con exactitud. Acorta algunos meses.</translation>
        </message>
        <message numerus="yes">
            <source>This calendar changes the dates of %n event(s). Events keep their moment in time, which the new months read as another date.</source>
            <translation>
                <numerusform>Este calendario cambia la fecha de %n evento. Los eventos conservan su momento en el tiempo, que los nuevos meses leen como otra fecha.</numerusform>
                <numerusform>Este calendario cambia la fecha de %n eventos. Los eventos conservan su momento en el tiempo, que los nuevos meses leen como otra fecha.</numerusform>
            </translation>
        </message>
        <message>
            <source>Weekdays (the first is the epoch day's weekday):</source>
            <translation>Días de la semana (el primero es el del día de inicio de la era):</translation>
        </message>
        <message>
            <source>e.g. CE, Third Age (optional)</source>
            <translation>p. ej. d. C., Tercera Edad (opcional)</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CalendarText</name>
        <message>
            <source>%1 %2, Year %3</source>
            <translation>%1 %2, año %3</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CanvasPanel</name>
        <message>
            <source>(missing object)</source>
            <translation>(falta el objeto)</translation>
        </message>
        <message>
            <source>A short summary (optional)</source>
            <translation>Un breve resumen (opcional)</translation>
        </message>
        <message>
            <source>Add Card</source>
            <translation>Añadir tarjeta</translation>
        </message>
        <message>
            <source>Add Card…</source>
            <translation>Añadir tarjeta…</translation>
        </message>
        <message>
            <source>Add Existing Item</source>
            <translation>Añadir elemento existente</translation>
        </message>
        <message>
            <source>Add a card: write a new note, or place an existing item</source>
            <translation>Añade una tarjeta: escribe una nota nueva o coloca un elemento existente</translation>
        </message>
        <message>
            <source>Canvas title:</source>
            <translation>Título del lienzo:</translation>
        </message>
        <message>
            <source>Card title</source>
            <translation>Título de la tarjeta</translation>
        </message>
        <message>
            <source>Choose which research canvas is shown</source>
            <translation>Elige qué lienzo de investigación se muestra</translation>
        </message>
        <message>
            <source>Connect</source>
            <translation>Conectar</translation>
        </message>
        <message>
            <source>Connect Selected Cards</source>
            <translation>Conectar las tarjetas seleccionadas</translation>
        </message>
        <message>
            <source>Create a new research canvas</source>
            <translation>Crea un lienzo de investigación nuevo</translation>
        </message>
        <message>
            <source>Create or select a canvas first.</source>
            <translation>Crea o selecciona antes un lienzo.</translation>
        </message>
        <message>
            <source>Delete Canvas</source>
            <translation>Eliminar lienzo</translation>
        </message>
        <message>
            <source>Delete the canvas "%1"?</source>
            <translation>¿Eliminar el lienzo «%1»?</translation>
        </message>
        <message>
            <source>Delete the current canvas</source>
            <translation>Elimina el lienzo actual</translation>
        </message>
        <message>
            <source>Drag cards to arrange them; double-click a card to open it; right-click for actions</source>
            <translation>Arrastra las tarjetas para ordenarlas; doble clic en una tarjeta para abrirla; clic derecho para ver acciones</translation>
        </message>
        <message>
            <source>Filter by name…</source>
            <translation>Filtrar por nombre…</translation>
        </message>
        <message>
            <source>Link the two selected cards</source>
            <translation>Enlaza las dos tarjetas seleccionadas</translation>
        </message>
        <message>
            <source>New Canvas</source>
            <translation>Nuevo lienzo</translation>
        </message>
        <message>
            <source>New Canvas…</source>
            <translation>Nuevo lienzo…</translation>
        </message>
        <message>
            <source>New title:</source>
            <translation>Nuevo título:</translation>
        </message>
        <message>
            <source>Nothing else in the project to add yet — write a note on the other tab.</source>
            <translation>Todavía no hay nada más en el proyecto que añadir: escribe una nota en la otra pestaña.</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Abrir</translation>
        </message>
        <message>
            <source>Remove Selection</source>
            <translation>Quitar selección</translation>
        </message>
        <message>
            <source>Rename Canvas</source>
            <translation>Cambiar nombre del lienzo</translation>
        </message>
        <message>
            <source>Rename Card</source>
            <translation>Cambiar nombre de la tarjeta</translation>
        </message>
        <message>
            <source>Rename Card…</source>
            <translation>Cambiar nombre de la tarjeta…</translation>
        </message>
        <message>
            <source>Rename the current canvas</source>
            <translation>Cambia el nombre del lienzo actual</translation>
        </message>
        <message>
            <source>Select exactly two cards to connect.</source>
            <translation>Selecciona exactamente dos tarjetas para conectarlas.</translation>
        </message>
        <message>
            <source>Summary</source>
            <translation>Resumen</translation>
        </message>
        <message>
            <source>Title</source>
            <translation>Título</translation>
        </message>
        <message>
            <source>Write a Note</source>
            <translation>Escribir una nota</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ChartEditorDialog</name>
        <message>
            <source>Add Category</source>
            <translation>Añadir categoría</translation>
        </message>
        <message>
            <source>Add Series</source>
            <translation>Añadir serie</translation>
        </message>
        <message>
            <source>Area</source>
            <translation>Área</translation>
        </message>
        <message>
            <source>Bar</source>
            <translation>Barras</translation>
        </message>
        <message>
            <source>Category %1</source>
            <translation>Categoría %1</translation>
        </message>
        <message>
            <source>Category axis:</source>
            <translation>Eje de categorías:</translation>
        </message>
        <message>
            <source>Edit Chart</source>
            <translation>Editar gráfico</translation>
        </message>
        <message>
            <source>Kind:</source>
            <translation>Tipo:</translation>
        </message>
        <message>
            <source>Line</source>
            <translation>Línea</translation>
        </message>
        <message>
            <source>Pie</source>
            <translation>Circular</translation>
        </message>
        <message>
            <source>Remove Category</source>
            <translation>Quitar categoría</translation>
        </message>
        <message>
            <source>Remove Series</source>
            <translation>Quitar serie</translation>
        </message>
        <message>
            <source>Series %1</source>
            <translation>Serie %1</translation>
        </message>
        <message>
            <source>Series \ Category</source>
            <translation>Serie \ Categoría</translation>
        </message>
        <message>
            <source>Title:</source>
            <translation>Título:</translation>
        </message>
        <message>
            <source>Value axis:</source>
            <translation>Eje de valores:</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ChartsPanel</name>
        <message>
            <source>Chart name:</source>
            <translation>Nombre del gráfico:</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Chart</source>
            <translation>Eliminar gráfico</translation>
        </message>
        <message>
            <source>Delete the chart "%1"?</source>
            <translation>¿Eliminar el gráfico «%1»?</translation>
        </message>
        <message>
            <source>Edit Chart…</source>
            <translation>Editar gráfico…</translation>
        </message>
        <message>
            <source>Edit…</source>
            <translation>Editar…</translation>
        </message>
        <message>
            <source>New Chart</source>
            <translation>Nuevo gráfico</translation>
        </message>
        <message>
            <source>New Chart…</source>
            <translation>Nuevo gráfico…</translation>
        </message>
        <message>
            <source>No charts yet.</source>
            <translation>Todavía no hay gráficos.</translation>
        </message>
        <message>
            <source>Select or create a chart.</source>
            <translation>Selecciona o crea un gráfico.</translation>
        </message>
        <message>
            <source>Your charts. Select one to view it, or double-click to edit it.</source>
            <translation>Tus gráficos. Selecciona uno para verlo o haz doble clic para editarlo.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CitationPickerDialog</name>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>Insert Citation</source>
            <translation>Insertar cita bibliográfica</translation>
        </message>
        <message>
            <source>Page:</source>
            <translation>Página:</translation>
        </message>
        <message>
            <source>Source:</source>
            <translation>Fuente:</translation>
        </message>
        <message>
            <source>Style:</source>
            <translation>Estilo:</translation>
        </message>
        <message>
            <source>page, optional (e.g. 42)</source>
            <translation>página, opcional (p. ej. 42)</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CodexController</name>
        <message>
            <source>"%1" is not a number.</source>
            <translation>«%1» no es un número.</translation>
        </message>
        <message>
            <source>%1 (copy)</source>
            <translation>%1 (copia)</translation>
        </message>
        <message>
            <source>Category for "%1":</source>
            <translation>Categoría para «%1»:</translation>
        </message>
        <message>
            <source>Category name:</source>
            <translation>Nombre de la categoría:</translation>
        </message>
        <message>
            <source>Category…</source>
            <translation>Categoría…</translation>
        </message>
        <message>
            <source>Codex</source>
            <translation>Códice</translation>
        </message>
        <message>
            <source>Create Entity</source>
            <translation>Crear entidad</translation>
        </message>
        <message>
            <source>Create a category first.</source>
            <translation>Crea primero una categoría.</translation>
        </message>
        <message>
            <source>Define the readerships you can hide or show content for</source>
            <translation>Define los públicos lectores para los que puedes ocultar o mostrar contenido</translation>
        </message>
        <message>
            <source>Delete Category</source>
            <translation>Eliminar categoría</translation>
        </message>
        <message>
            <source>Delete Entity</source>
            <translation>Eliminar entidad</translation>
        </message>
        <message>
            <source>Delete “%1”? Edit › Undo will restore it.</source>
            <translation>¿Eliminar «%1»? Editar › Deshacer lo restaurará.</translation>
        </message>
        <message>
            <source>Delete “%1”? Its entities move up to the parent. Edit › Undo will restore it.</source>
            <translation>¿Eliminar «%1»? Sus entidades pasan a la categoría superior. Editar › Deshacer lo restaurará.</translation>
        </message>
        <message>
            <source>Draft Details with AI…</source>
            <translation>Redactar detalles con IA…</translation>
        </message>
        <message>
            <source>Duplicate Entity</source>
            <translation>Duplicar entidad</translation>
        </message>
        <message>
            <source>Edit Tags…</source>
            <translation>Editar etiquetas…</translation>
        </message>
        <message>
            <source>Entity from Template…</source>
            <translation>Entidad desde plantilla…</translation>
        </message>
        <message>
            <source>Entity name:</source>
            <translation>Nombre de la entidad:</translation>
        </message>
        <message>
            <source>Entity…</source>
            <translation>Entidad…</translation>
        </message>
        <message>
            <source>Everyone (author view)</source>
            <translation>Todos (vista de autor)</translation>
        </message>
        <message>
            <source>Field label:</source>
            <translation>Etiqueta del campo:</translation>
        </message>
        <message>
            <source>Field type:</source>
            <translation>Tipo de campo:</translation>
        </message>
        <message>
            <source>Field…</source>
            <translation>Campo…</translation>
        </message>
        <message>
            <source>Find Similar…</source>
            <translation>Buscar similares…</translation>
        </message>
        <message>
            <source>Mana&amp;ge Audiences…</source>
            <translation>Gestionar públic&amp;os…</translation>
        </message>
        <message>
            <source>Manage Entity Templates…</source>
            <translation>Gestionar plantillas de entidad…</translation>
        </message>
        <message>
            <source>Merge Entity</source>
            <translation>Fusionar entidad</translation>
        </message>
        <message>
            <source>Merge Entity Into…</source>
            <translation>Fusionar entidad en…</translation>
        </message>
        <message>
            <source>Merge Into…</source>
            <translation>Fusionar en…</translation>
        </message>
        <message>
            <source>More ▾</source>
            <translation>Más ▾</translation>
        </message>
        <message>
            <source>New Category</source>
            <translation>Nueva categoría</translation>
        </message>
        <message>
            <source>New Category…</source>
            <translation>Nueva categoría…</translation>
        </message>
        <message>
            <source>New Entity</source>
            <translation>Nueva entidad</translation>
        </message>
        <message>
            <source>New Entity from Template</source>
            <translation>Nueva entidad desde plantilla</translation>
        </message>
        <message>
            <source>New Entity from Template…</source>
            <translation>Nueva entidad desde plantilla…</translation>
        </message>
        <message>
            <source>New Entity…</source>
            <translation>Nueva entidad…</translation>
        </message>
        <message>
            <source>New Field</source>
            <translation>Nuevo campo</translation>
        </message>
        <message>
            <source>New Field…</source>
            <translation>Nuevo campo…</translation>
        </message>
        <message>
            <source>New Subcategory</source>
            <translation>Nueva subcategoría</translation>
        </message>
        <message>
            <source>New Subcategory…</source>
            <translation>Nueva subcategoría…</translation>
        </message>
        <message>
            <source>New Task for Entity…</source>
            <translation>Nueva tarea para la entidad…</translation>
        </message>
        <message>
            <source>New ▾</source>
            <translation>Nuevo ▾</translation>
        </message>
        <message>
            <source>Only an entity in this project can be merged; a library entity is read-only here.</source>
            <translation>Solo se pueden fusionar entidades de este proyecto; una entidad de biblioteca es de solo lectura aquí.</translation>
        </message>
        <message>
            <source>Only an entity in this project can be split; a library entity is read-only here.</source>
            <translation>Solo se puede dividir una entidad de este proyecto; una entidad de biblioteca es de solo lectura aquí.</translation>
        </message>
        <message>
            <source>Preview the codex and manuscript as a chosen audience sees them</source>
            <translation>Previsualiza el códice y el manuscrito tal como los ve un público elegido</translation>
        </message>
        <message>
            <source>Record Value</source>
            <translation>Registrar valor</translation>
        </message>
        <message>
            <source>Rename Category</source>
            <translation>Cambiar nombre de la categoría</translation>
        </message>
        <message>
            <source>Rename Category…</source>
            <translation>Cambiar nombre de la categoría…</translation>
        </message>
        <message>
            <source>Rename Entity</source>
            <translation>Cambiar nombre de la entidad</translation>
        </message>
        <message>
            <source>Rename Entity…</source>
            <translation>Cambiar nombre de la entidad…</translation>
        </message>
        <message>
            <source>Save Entity as Template…</source>
            <translation>Guardar entidad como plantilla…</translation>
        </message>
        <message>
            <source>Save as Template</source>
            <translation>Guardar como plantilla</translation>
        </message>
        <message>
            <source>Save as Template…</source>
            <translation>Guardar como plantilla…</translation>
        </message>
        <message>
            <source>Saved entity template "%1".</source>
            <translation>Plantilla de entidad «%1» guardada.</translation>
        </message>
        <message>
            <source>Split Entity</source>
            <translation>Dividir entidad</translation>
        </message>
        <message>
            <source>Split Entity…</source>
            <translation>Dividir entidad…</translation>
        </message>
        <message>
            <source>Split…</source>
            <translation>Dividir…</translation>
        </message>
        <message>
            <source>State Over Time…</source>
            <translation>Estado a lo largo del tiempo…</translation>
        </message>
        <message>
            <source>Subcategory name:</source>
            <translation>Nombre de la subcategoría:</translation>
        </message>
        <message>
            <source>Subcategory…</source>
            <translation>Subcategoría…</translation>
        </message>
        <message>
            <source>Tags…</source>
            <translation>Etiquetas…</translation>
        </message>
        <message>
            <source>Template name:</source>
            <translation>Nombre de la plantilla:</translation>
        </message>
        <message>
            <source>Template:</source>
            <translation>Plantilla:</translation>
        </message>
        <message>
            <source>There are no entity templates yet. Select an entity and choose "Save Entity as Template…" to create one.</source>
            <translation>Todavía no hay plantillas de entidad. Selecciona una entidad y elige «Guardar entidad como plantilla…» para crear una.</translation>
        </message>
        <message>
            <source>Toggle Pin</source>
            <translation>Fijar o soltar</translation>
        </message>
        <message>
            <source>Value for "%1" at %2:</source>
            <translation>Valor de «%1» en %2:</translation>
        </message>
        <message>
            <source>View as:</source>
            <translation>Ver como:</translation>
        </message>
        <message>
            <source>Visibility…</source>
            <translation>Visibilidad…</translation>
        </message>
        <message>
            <source>Your worldbuilding codex: categories and entities. Right-click for actions; F2 renames, Del deletes.</source>
            <translation>Tu códice del mundo: categorías y entidades. Clic derecho para ver acciones; F2 cambia el nombre, Supr elimina.</translation>
        </message>
        <message>
            <source>this category</source>
            <translation>esta categoría</translation>
        </message>
        <message>
            <source>this entity</source>
            <translation>esta entidad</translation>
        </message>
        <message>
            <source>“%1” lies %2 levels deep, as deep as the codex goes: no category can be made below it.</source>
            <translation>«%1» está a %2 niveles de profundidad, lo más hondo que llega el códice: no se puede crear ninguna categoría debajo.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CodexInspector</name>
        <message>
            <source>%1 (%2)</source>
            <translation>%1 (%2)</translation>
        </message>
        <message>
            <source>%1 — cover</source>
            <translation>%1: portada</translation>
        </message>
        <message>
            <source>(missing image)</source>
            <translation>(falta la imagen)</translation>
        </message>
        <message>
            <source>+ Add Field</source>
            <translation>+ Añadir campo</translation>
        </message>
        <message>
            <source>+ Add Image</source>
            <translation>+ Añadir imagen</translation>
        </message>
        <message>
            <source>Add Image</source>
            <translation>Añadir imagen</translation>
        </message>
        <message>
            <source>Add gallery image</source>
            <translation>Añadir imagen a la galería</translation>
        </message>
        <message>
            <source>Aliases</source>
            <translation>Alias</translation>
        </message>
        <message>
            <source>Comma-separated, e.g. Wayfarer, Thornvale</source>
            <translation>Separados por comas, p. ej. Caminante, Valdespino</translation>
        </message>
        <message>
            <source>From a mounted library — read-only.</source>
            <translation>De una biblioteca montada: solo lectura.</translation>
        </message>
        <message>
            <source>From a read/write library — edits save back to it.</source>
            <translation>De una biblioteca de lectura/escritura: los cambios se guardan en ella.</translation>
        </message>
        <message>
            <source>Gallery</source>
            <translation>Galería</translation>
        </message>
        <message>
            <source>Image:</source>
            <translation>Imagen:</translation>
        </message>
        <message>
            <source>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All Files (*)</source>
            <translation>Imágenes (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>Import Image</source>
            <translation>Importar imagen</translation>
        </message>
        <message>
            <source>Import Image File…</source>
            <translation>Importar archivo de imagen…</translation>
        </message>
        <message>
            <source>Lifespan…</source>
            <translation>Vida…</translation>
        </message>
        <message>
            <source>Link Existing Image</source>
            <translation>Enlazar imagen existente</translation>
        </message>
        <message>
            <source>Link Existing Image…</source>
            <translation>Enlazar imagen existente…</translation>
        </message>
        <message>
            <source>Mentioned in</source>
            <translation>Mencionado en</translation>
        </message>
        <message>
            <source>Mentions</source>
            <translation>Menciones</translation>
        </message>
        <message>
            <source>Move Left</source>
            <translation>Mover a la izquierda</translation>
        </message>
        <message>
            <source>Move Right</source>
            <translation>Mover a la derecha</translation>
        </message>
        <message>
            <source>Move field down</source>
            <translation>Bajar campo</translation>
        </message>
        <message>
            <source>Move field up</source>
            <translation>Subir campo</translation>
        </message>
        <message>
            <source>No entity selected.</source>
            <translation>No hay ninguna entidad seleccionada.</translation>
        </message>
        <message>
            <source>No other project images are available. Import one instead.</source>
            <translation>No hay más imágenes en el proyecto. Importa una.</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Abrir</translation>
        </message>
        <message>
            <source>Open the referenced entity</source>
            <translation>Abrir la entidad referenciada</translation>
        </message>
        <message>
            <source>Remove field</source>
            <translation>Quitar campo</translation>
        </message>
        <message>
            <source>Remove from Gallery</source>
            <translation>Quitar de la galería</translation>
        </message>
        <message>
            <source>Save the project first so images can be stored in its assets folder.</source>
            <translation>Guarda primero el proyecto para que las imágenes se puedan guardar en su carpeta de recursos.</translation>
        </message>
        <message>
            <source>Set as Cover</source>
            <translation>Usar como portada</translation>
        </message>
        <message>
            <source>This category defines no fields.</source>
            <translation>Esta categoría no define campos.</translation>
        </message>
        <message>
            <source>— none —</source>
            <translation>— ninguno —</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CommandChainDialog</name>
        <message>
            <source>Check the commands to run, in order (use Move Up/Down to reorder):</source>
            <translation>Marca los comandos que ejecutar, en orden (usa Subir/Bajar para reordenar):</translation>
        </message>
        <message>
            <source>Move &amp;Down</source>
            <translation>&amp;Bajar</translation>
        </message>
        <message>
            <source>Move &amp;Up</source>
            <translation>&amp;Subir</translation>
        </message>
        <message>
            <source>Run Command Chain</source>
            <translation>Ejecutar cadena de comandos</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CommandPalette</name>
        <message>
            <source>All</source>
            <translation>Todo</translation>
        </message>
        <message>
            <source>Documents</source>
            <translation>Documentos</translation>
        </message>
        <message>
            <source>Entities</source>
            <translation>Entidades</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Nombre:</translation>
        </message>
        <message>
            <source>Quick Open</source>
            <translation>Apertura rápida</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Guardar</translation>
        </message>
        <message>
            <source>Save Search</source>
            <translation>Guardar búsqueda</translation>
        </message>
        <message>
            <source>Saved searches…</source>
            <translation>Búsquedas guardadas…</translation>
        </message>
        <message>
            <source>Search documents and entities…</source>
            <translation>Buscar documentos y entidades…</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CommentsPanel</name>
        <message>
            <source>  (%1 open)</source>
            <translation>  (%1 abiertos)</translation>
        </message>
        <message>
            <source>%1%2 · %3 — %4</source>
            <translation>%1%2 · %3 — %4</translation>
        </message>
        <message>
            <source>(deleted object)</source>
            <translation>(objeto eliminado)</translation>
        </message>
        <message>
            <source>Add Comment</source>
            <translation>Añadir comentario</translation>
        </message>
        <message>
            <source>Add Comment…</source>
            <translation>Añadir comentario…</translation>
        </message>
        <message>
            <source>Add Comment… — add a comment on the selected object</source>
            <translation>Añadir comentario…: añade un comentario al objeto seleccionado</translation>
        </message>
        <message>
            <source>Comment</source>
            <translation>Comentario</translation>
        </message>
        <message>
            <source>Comment on:</source>
            <translation>Comentar sobre:</translation>
        </message>
        <message>
            <source>Comment:</source>
            <translation>Comentario:</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Comment</source>
            <translation>Eliminar comentario</translation>
        </message>
        <message>
            <source>Delete comment thread</source>
            <translation>Eliminar hilo de comentarios</translation>
        </message>
        <message>
            <source>Delete this comment and its replies? This cannot be redone across a reload.</source>
            <translation>¿Eliminar este comentario y sus respuestas? No se podrá rehacer tras recargar.</translation>
        </message>
        <message>
            <source>Edit Comment</source>
            <translation>Editar comentario</translation>
        </message>
        <message>
            <source>Edit…</source>
            <translation>Editar…</translation>
        </message>
        <message>
            <source>Include resolved threads in the list</source>
            <translation>Incluir en la lista los hilos resueltos</translation>
        </message>
        <message>
            <source>No comments yet.</source>
            <translation>Todavía no hay comentarios.</translation>
        </message>
        <message>
            <source>Open Object</source>
            <translation>Abrir objeto</translation>
        </message>
        <message>
            <source>Reopen</source>
            <translation>Reabrir</translation>
        </message>
        <message>
            <source>Reply</source>
            <translation>Responder</translation>
        </message>
        <message>
            <source>Reply:</source>
            <translation>Respuesta:</translation>
        </message>
        <message>
            <source>Reply…</source>
            <translation>Responder…</translation>
        </message>
        <message>
            <source>Resolve</source>
            <translation>Resolver</translation>
        </message>
        <message>
            <source>Show resolved</source>
            <translation>Mostrar resueltos</translation>
        </message>
        <message>
            <source>There are no documents or entities to comment on yet.</source>
            <translation>Todavía no hay documentos ni entidades que comentar.</translation>
        </message>
        <message>
            <source>You</source>
            <translation>Tú</translation>
        </message>
        <message>
            <source>[resolved] </source>
            <translation>[resuelto] </translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CompareTimelinesDialog</name>
        <message>
            <source>%1 moved · %2 only in the first · %3 only in the second</source>
            <translation>%1 movidos · %2 solo en la primera · %3 solo en la segunda</translation>
        </message>
        <message>
            <source>Add a second timeline to compare.</source>
            <translation>Añade una segunda cronología para comparar.</translation>
        </message>
        <message>
            <source>Change</source>
            <translation>Cambio</translation>
        </message>
        <message>
            <source>Compare</source>
            <translation>Comparar</translation>
        </message>
        <message>
            <source>Compare Timelines</source>
            <translation>Comparar cronologías</translation>
        </message>
        <message>
            <source>Event</source>
            <translation>Evento</translation>
        </message>
        <message>
            <source>In first</source>
            <translation>En la primera</translation>
        </message>
        <message>
            <source>In second</source>
            <translation>En la segunda</translation>
        </message>
        <message>
            <source>Moved earlier</source>
            <translation>Adelantado</translation>
        </message>
        <message>
            <source>Moved later</source>
            <translation>Retrasado</translation>
        </message>
        <message>
            <source>Only in first</source>
            <translation>Solo en la primera</translation>
        </message>
        <message>
            <source>Only in second</source>
            <translation>Solo en la segunda</translation>
        </message>
        <message>
            <source>Unchanged</source>
            <translation>Sin cambios</translation>
        </message>
        <message>
            <source>With</source>
            <translation>Con</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ConversionProgressDialog</name>
        <message>
            <source>%1% — %2</source>
            <translation>%1%: %2</translation>
        </message>
        <message>
            <source>Cancelling…</source>
            <translation>Cancelando…</translation>
        </message>
        <message>
            <source>Convert a Folder with AI</source>
            <translation>Convertir una carpeta con IA</translation>
        </message>
        <message>
            <source>Scanning the folder…</source>
            <translation>Examinando la carpeta…</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ConversionReviewDialog</name>
        <message>
            <source>%1 (%2) — %3</source>
            <translation>%1 (%2): %3</translation>
        </message>
        <message>
            <source>%1 — %2 columns × %3 rows</source>
            <translation>%1: %2 columnas × %3 filas</translation>
        </message>
        <message>
            <source>%1 — %2 lexicon words, %3 stat blocks, %4 roll tables</source>
            <translation>%1: %2 palabras de léxico, %3 fichas de estadísticas, %4 tablas de tiradas</translation>
        </message>
        <message>
            <source>%1 — %2 references, born '%3', %4 timed values</source>
            <translation>%1: %2 referencias, nacimiento «%3», %4 valores con fecha</translation>
        </message>
        <message>
            <source>%1 — becomes the map '%2'</source>
            <translation>%1: se convierte en el mapa «%2»</translation>
        </message>
        <message>
            <source>%1 — copy into the project's assets</source>
            <translation>%1: copiar en los recursos del proyecto</translation>
        </message>
        <message>
            <source>%1 — cover image for %2</source>
            <translation>%1: imagen de portada de %2</translation>
        </message>
        <message>
            <source>%1 — extracted PDF text becomes a document</source>
            <translation>%1: el texto extraído del PDF se convierte en un documento</translation>
        </message>
        <message>
            <source>%1 — gallery image for %2</source>
            <translation>%1: imagen de galería de %2</translation>
        </message>
        <message>
            <source>%1 — import as a plain Note</source>
            <translation>%1: importar como nota simple</translation>
        </message>
        <message>
            <source>%1 — import as a screenplay</source>
            <translation>%1: importar como guion</translation>
        </message>
        <message>
            <source>%1 — import as manuscript/notes</source>
            <translation>%1: importar como manuscrito/notas</translation>
        </message>
        <message>
            <source>%1 — ingest the table directly</source>
            <translation>%1: incorporar la tabla directamente</translation>
        </message>
        <message>
            <source>%1 — media library</source>
            <translation>%1: biblioteca multimedia</translation>
        </message>
        <message>
            <source>%1 → %2</source>
            <translation>%1 → %2</translation>
        </message>
        <message>
            <source>Apply Checked</source>
            <translation>Aplicar lo marcado</translation>
        </message>
        <message>
            <source>Details</source>
            <translation>Detalles</translation>
        </message>
        <message>
            <source>Documents</source>
            <translation>Documentos</translation>
        </message>
        <message>
            <source>Entities</source>
            <translation>Entidades</translation>
        </message>
        <message>
            <source>Era: %1 (%2 – %3)</source>
            <translation>Era: %1 (%2 – %3)</translation>
        </message>
        <message>
            <source>Event: %1 — %2</source>
            <translation>Evento: %1 — %2</translation>
        </message>
        <message>
            <source>Everything checked below will be created; uncheck what you do not want. Each stage applies as its own undoable step.</source>
            <translation>Se creará todo lo que esté marcado abajo; desmarca lo que no quieras. Cada etapa se aplica como un paso propio que se puede deshacer.</translation>
        </message>
        <message>
            <source>Game Tools</source>
            <translation>Herramientas de juego</translation>
        </message>
        <message>
            <source>Media</source>
            <translation>Multimedia</translation>
        </message>
        <message>
            <source>Plot thread: %1</source>
            <translation>Trama: %1</translation>
        </message>
        <message>
            <source>Questions</source>
            <translation>Preguntas</translation>
        </message>
        <message>
            <source>Research &amp;&amp; Planning</source>
            <translation>Investigación y planificación</translation>
        </message>
        <message>
            <source>Restrict '%1' to the GM audience — %2</source>
            <translation>Restringir «%1» al público del DJ: %2</translation>
        </message>
        <message>
            <source>Review the Conversion</source>
            <translation>Revisar la conversión</translation>
        </message>
        <message>
            <source>Select All</source>
            <translation>Seleccionar todo</translation>
        </message>
        <message>
            <source>Select None</source>
            <translation>No seleccionar nada</translation>
        </message>
        <message>
            <source>Source: %1 %2</source>
            <translation>Fuente: %1 %2</translation>
        </message>
        <message>
            <source>Spreadsheets</source>
            <translation>Hojas de cálculo</translation>
        </message>
        <message>
            <source>Task (done): %1</source>
            <translation>Tarea (hecha): %1</translation>
        </message>
        <message>
            <source>Task: %1</source>
            <translation>Tarea: %1</translation>
        </message>
        <message>
            <source>Timeline</source>
            <translation>Cronología</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::CorkboardPanel</name>
        <message>
            <source>Index cards for the selected document's child scenes, showing each one's title and synopsis; click a card to open it.</source>
            <translation>Fichas de las escenas hijas del documento seleccionado, con el título y la sinopsis de cada una; haz clic en una ficha para abrirla.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::DocumentEditor</name>
        <message>
            <source> px</source>
            <translation> px</translation>
        </message>
        <message>
            <source>%1
Ctrl+click to open</source>
            <translation>%1
Ctrl+clic para abrir</translation>
        </message>
        <message>
            <source>Add to Dictionary</source>
            <translation>Añadir al diccionario</translation>
        </message>
        <message>
            <source>Block Quote</source>
            <translation>Cita en bloque</translation>
        </message>
        <message>
            <source>Body Text</source>
            <translation>Texto normal</translation>
        </message>
        <message>
            <source>Caption</source>
            <translation>Pie de imagen</translation>
        </message>
        <message>
            <source>Create Entity from Selection</source>
            <translation>Crear entidad a partir de la selección</translation>
        </message>
        <message>
            <source>Heading 1</source>
            <translation>Título 1</translation>
        </message>
        <message>
            <source>Heading 2</source>
            <translation>Título 2</translation>
        </message>
        <message>
            <source>Heading 3</source>
            <translation>Título 3</translation>
        </message>
        <message>
            <source>Ignore</source>
            <translation>Ignorar</translation>
        </message>
        <message>
            <source>Keep aspect ratio</source>
            <translation>Mantener proporción</translation>
        </message>
        <message>
            <source>Link to Existing Entity…</source>
            <translation>Enlazar con una entidad existente…</translation>
        </message>
        <message>
            <source>No spelling suggestions</source>
            <translation>No hay sugerencias ortográficas</translation>
        </message>
        <message>
            <source>Page %1</source>
            <translation>Página %1</translation>
        </message>
        <message>
            <source>Remove Link</source>
            <translation>Quitar enlace</translation>
        </message>
        <message>
            <source>Resize Image</source>
            <translation>Cambiar tamaño de imagen</translation>
        </message>
        <message>
            <source>Resize Image…</source>
            <translation>Cambiar tamaño de imagen…</translation>
        </message>
        <message>
            <source>Select or create a document to start writing.</source>
            <translation>Selecciona o crea un documento para empezar a escribir.</translation>
        </message>
        <message>
            <source>Title</source>
            <translation>Título</translation>
        </message>
        <message>
            <source>Width</source>
            <translation>Ancho</translation>
        </message>
        <message>
            <source>“%1” is no longer in the project, so it is closed here. Should Undo or Redo bring it back, it opens again.</source>
            <translation>«%1» ya no está en el proyecto, así que se cierra aquí. Si Deshacer o Rehacer lo recuperan, se vuelve a abrir.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::DocumentInspector</name>
        <message>
            <source> words</source>
            <translation> palabras</translation>
        </message>
        <message>
            <source>%1 / %2 words</source>
            <translation>%1 / %2 palabras</translation>
        </message>
        <message>
            <source>%1 words</source>
            <translation>%1 palabras</translation>
        </message>
        <message>
            <source>A short synopsis of this document…</source>
            <translation>Una breve sinopsis de este documento…</translation>
        </message>
        <message>
            <source>Draft</source>
            <translation>Borrador</translation>
        </message>
        <message>
            <source>Final</source>
            <translation>Definitivo</translation>
        </message>
        <message>
            <source>Kind</source>
            <translation>Tipo</translation>
        </message>
        <message>
            <source>No target</source>
            <translation>Sin objetivo</translation>
        </message>
        <message>
            <source>Point of view</source>
            <translation>Punto de vista</translation>
        </message>
        <message>
            <source>Revised</source>
            <translation>Revisado</translation>
        </message>
        <message>
            <source>Scene date</source>
            <translation>Fecha de la escena</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>Estado</translation>
        </message>
        <message>
            <source>Synopsis</source>
            <translation>Sinopsis</translation>
        </message>
        <message>
            <source>Target</source>
            <translation>Objetivo</translation>
        </message>
        <message>
            <source>Tension</source>
            <translation>Tensión</translation>
        </message>
        <message>
            <source>Title</source>
            <translation>Título</translation>
        </message>
        <message>
            <source>To Do</source>
            <translation>Pendiente</translation>
        </message>
        <message>
            <source>Unrated</source>
            <translation>Sin valorar</translation>
        </message>
        <message>
            <source>Words</source>
            <translation>Palabras</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::DocumentsController</name>
        <message>
            <source>%1 (copy)</source>
            <translation>%1 (copia)</translation>
        </message>
        <message>
            <source>(unnamed draft)</source>
            <translation>(borrador sin nombre)</translation>
        </message>
        <message>
            <source>Change Kind</source>
            <translation>Cambiar tipo</translation>
        </message>
        <message>
            <source>Change Kind…</source>
            <translation>Cambiar tipo…</translation>
        </message>
        <message>
            <source>Created variant ‘%1’.</source>
            <translation>Variante ‘%1’ creada.</translation>
        </message>
        <message>
            <source>Delete Document</source>
            <translation>Eliminar documento</translation>
        </message>
        <message>
            <source>Delete Variant</source>
            <translation>Eliminar variante</translation>
        </message>
        <message>
            <source>Delete Variant…</source>
            <translation>Eliminar variante…</translation>
        </message>
        <message>
            <source>Delete the variant ‘%1’? This cannot be undone across a reload.</source>
            <translation>¿Eliminar la variante ‘%1’? No se podrá deshacer tras recargar.</translation>
        </message>
        <message>
            <source>Delete “%1”? Edit › Undo will restore it.</source>
            <translation>¿Eliminar «%1»? Editar › Deshacer lo restaurará.</translation>
        </message>
        <message>
            <source>Demote</source>
            <translation>Bajar nivel</translation>
        </message>
        <message>
            <source>Demote Document</source>
            <translation>Bajar nivel del documento</translation>
        </message>
        <message>
            <source>Document title:</source>
            <translation>Título del documento:</translation>
        </message>
        <message>
            <source>Document…</source>
            <translation>Documento…</translation>
        </message>
        <message>
            <source>Draft 1</source>
            <translation>Borrador 1</translation>
        </message>
        <message>
            <source>Duplicate Document</source>
            <translation>Duplicar documento</translation>
        </message>
        <message>
            <source>Edit Status</source>
            <translation>Editar estado</translation>
        </message>
        <message>
            <source>Edit Status…</source>
            <translation>Editar estado…</translation>
        </message>
        <message>
            <source>Edit Synopsis</source>
            <translation>Editar sinopsis</translation>
        </message>
        <message>
            <source>Edit Synopsis…</source>
            <translation>Editar sinopsis…</translation>
        </message>
        <message>
            <source>Kind:</source>
            <translation>Tipo:</translation>
        </message>
        <message>
            <source>Manuscript</source>
            <translation>Manuscrito</translation>
        </message>
        <message>
            <source>Mark Screenplay Revision</source>
            <translation>Marcar revisión del guion</translation>
        </message>
        <message>
            <source>Marked the current draft as the revision baseline. Further edits will be flagged as changes.</source>
            <translation>El borrador actual queda como base de la revisión. Las ediciones posteriores se marcarán como cambios.</translation>
        </message>
        <message>
            <source>More ▾</source>
            <translation>Más ▾</translation>
        </message>
        <message>
            <source>Move Document</source>
            <translation>Mover documento</translation>
        </message>
        <message>
            <source>Move Document Down</source>
            <translation>Bajar documento</translation>
        </message>
        <message>
            <source>Move Document Up</source>
            <translation>Subir documento</translation>
        </message>
        <message>
            <source>Move Down</source>
            <translation>Bajar</translation>
        </message>
        <message>
            <source>Move Up</source>
            <translation>Subir</translation>
        </message>
        <message>
            <source>Name for the new variant:</source>
            <translation>Nombre de la nueva variante:</translation>
        </message>
        <message>
            <source>New Document</source>
            <translation>Nuevo documento</translation>
        </message>
        <message>
            <source>New Document…</source>
            <translation>Nuevo documento…</translation>
        </message>
        <message>
            <source>New Note</source>
            <translation>Nueva nota</translation>
        </message>
        <message>
            <source>New Note…</source>
            <translation>Nueva nota…</translation>
        </message>
        <message>
            <source>New Task for Document…</source>
            <translation>Nueva tarea para el documento…</translation>
        </message>
        <message>
            <source>New Variant</source>
            <translation>Nueva variante</translation>
        </message>
        <message>
            <source>New Variant…</source>
            <translation>Nueva variante…</translation>
        </message>
        <message>
            <source>New name for the active variant:</source>
            <translation>Nuevo nombre para la variante activa:</translation>
        </message>
        <message>
            <source>New ▾</source>
            <translation>Nuevo ▾</translation>
        </message>
        <message>
            <source>Note</source>
            <translation>Nota</translation>
        </message>
        <message>
            <source>Note title:</source>
            <translation>Título de la nota:</translation>
        </message>
        <message>
            <source>Note…</source>
            <translation>Nota…</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Abrir</translation>
        </message>
        <message>
            <source>Outline of the manuscript with per-document metadata (status, POV, word count, target).</source>
            <translation>Esquema del manuscrito con los metadatos de cada documento (estado, punto de vista, número de palabras, objetivo).</translation>
        </message>
        <message>
            <source>Promote</source>
            <translation>Subir nivel</translation>
        </message>
        <message>
            <source>Promote Document</source>
            <translation>Subir nivel del documento</translation>
        </message>
        <message>
            <source>Prose</source>
            <translation>Prosa</translation>
        </message>
        <message>
            <source>Rename Active Variant…</source>
            <translation>Renombrar variante activa…</translation>
        </message>
        <message>
            <source>Rename Document</source>
            <translation>Cambiar nombre del documento</translation>
        </message>
        <message>
            <source>Rename Document…</source>
            <translation>Cambiar nombre del documento…</translation>
        </message>
        <message>
            <source>Rename Variant</source>
            <translation>Renombrar variante</translation>
        </message>
        <message>
            <source>Screenplay</source>
            <translation>Guion</translation>
        </message>
        <message>
            <source>Status:</source>
            <translation>Estado:</translation>
        </message>
        <message>
            <source>Switched to variant ‘%1’.</source>
            <translation>Se cambió a la variante ‘%1’.</translation>
        </message>
        <message>
            <source>Synopsis:</source>
            <translation>Sinopsis:</translation>
        </message>
        <message>
            <source>The manuscript: documents and notes. Drag to reorder or drop onto another to nest; right-click for actions; Ins adds, F2 renames, Del deletes.</source>
            <translation>El manuscrito: documentos y notas. Arrastra para reordenar o suelta sobre otro para anidar; clic derecho para ver acciones; Ins añade, F2 cambia el nombre, Supr elimina.</translation>
        </message>
        <message>
            <source>Title:</source>
            <translation>Título:</translation>
        </message>
        <message>
            <source>Today's Note</source>
            <translation>Nota de hoy</translation>
        </message>
        <message>
            <source>Toggle Pin</source>
            <translation>Fijar o soltar</translation>
        </message>
        <message>
            <source>Variant to delete:</source>
            <translation>Variante que eliminar:</translation>
        </message>
        <message>
            <source>Variants</source>
            <translation>Variantes</translation>
        </message>
        <message>
            <source>Visibility…</source>
            <translation>Visibilidad…</translation>
        </message>
        <message>
            <source>this document</source>
            <translation>este documento</translation>
        </message>
        <message>
            <source>“%1” cannot go below “%2”: documents nest at most %3 levels deep, and there it would go deeper with the documents below it.</source>
            <translation>«%1» no puede ir debajo de «%2»: los documentos se anidan como mucho %3 niveles, y ahí quedaría más hondo con los documentos que tiene debajo.</translation>
        </message>
        <message>
            <source>“%1” lies %2 levels deep, as deep as the manuscript tree goes: no document can be made below it.</source>
            <translation>«%1» está a %2 niveles de profundidad, lo más hondo que llega el árbol del manuscrito: no se puede crear ningún documento debajo.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::EditorController</name>
        <message>
            <source>%1 (%2)</source>
            <translation>%1 (%2)</translation>
        </message>
        <message>
            <source>%1 (at least %2)</source>
            <translation>%1 (al menos %2)</translation>
        </message>
        <message>
            <source>%1 words</source>
            <translation>%1 palabras</translation>
        </message>
        <message numerus="yes">
            <source>%n document(s)</source>
            <translation>
                <numerusform>%n documento</numerusform>
                <numerusform>%n documentos</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n match(es) found.</source>
            <translation>
                <numerusform>Se encontró %n coincidencia.</numerusform>
                <numerusform>Se encontraron %n coincidencias.</numerusform>
            </translation>
        </message>
        <message>
            <source>&amp;Find &amp;&amp; Replace…</source>
            <translation>&amp;Buscar y reemplazar…</translation>
        </message>
        <message>
            <source>&amp;Focus Mode</source>
            <translation>Modo &amp;concentración</translation>
        </message>
        <message>
            <source>&amp;Page Layout View</source>
            <translation>&amp;Vista de página</translation>
        </message>
        <message>
            <source>&amp;Previous Mention</source>
            <translation>Mención &amp;anterior</translation>
        </message>
        <message>
            <source>&amp;Redo</source>
            <translation>&amp;Rehacer</translation>
        </message>
        <message>
            <source>&amp;Replace…</source>
            <translation>R&amp;eemplazar…</translation>
        </message>
        <message>
            <source>&amp;Reset Zoom</source>
            <translation>Restablecer &amp;zoom</translation>
        </message>
        <message>
            <source>&amp;Typewriter Mode</source>
            <translation>Modo &amp;máquina de escribir</translation>
        </message>
        <message>
            <source>&amp;Undo</source>
            <translation>&amp;Deshacer</translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>1.15</source>
            <translation>1.15</translation>
        </message>
        <message>
            <source>1.5 Lines</source>
            <translation>1,5 líneas</translation>
        </message>
        <message>
            <source>AI ▾</source>
            <translation>IA ▾</translation>
        </message>
        <message>
            <source>Align centre</source>
            <translation>Centrar</translation>
        </message>
        <message>
            <source>Align left</source>
            <translation>Alinear a la izquierda</translation>
        </message>
        <message>
            <source>Align right</source>
            <translation>Alinear a la derecha</translation>
        </message>
        <message>
            <source>Block quote</source>
            <translation>Cita en bloque</translation>
        </message>
        <message>
            <source>Bold</source>
            <translation>Negrita</translation>
        </message>
        <message>
            <source>Bulleted list</source>
            <translation>Lista con viñetas</translation>
        </message>
        <message>
            <source>Bullets</source>
            <translation>Viñetas</translation>
        </message>
        <message>
            <source>Callout title:</source>
            <translation>Título del recuadro:</translation>
        </message>
        <message>
            <source>Centre</source>
            <translation>Centro</translation>
        </message>
        <message>
            <source>Citation…</source>
            <translation>Cita bibliográfica…</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Borrar</translation>
        </message>
        <message>
            <source>Clear formatting</source>
            <translation>Borrar formato</translation>
        </message>
        <message>
            <source>Columns:</source>
            <translation>Columnas:</translation>
        </message>
        <message>
            <source>Could not save the generated image.</source>
            <translation>No se pudo guardar la imagen generada.</translation>
        </message>
        <message>
            <source>Decrease indent</source>
            <translation>Reducir sangría</translation>
        </message>
        <message>
            <source>Decrease the on-screen text size (also Ctrl+mouse-wheel)</source>
            <translation>Reduce el tamaño del texto en pantalla (también Ctrl+rueda del ratón)</translation>
        </message>
        <message>
            <source>Define an audience first (File ▸ Manage Audiences…); the callout is then hidden from everyone outside it.</source>
            <translation>Define primero un público (Archivo ▸ Gestionar públicos…); el recuadro quedará oculto para quien no pertenezca a él.</translation>
        </message>
        <message>
            <source>Delete Column</source>
            <translation>Eliminar columna</translation>
        </message>
        <message>
            <source>Delete Row</source>
            <translation>Eliminar fila</translation>
        </message>
        <message>
            <source>Dim every paragraph except the one you are writing</source>
            <translation>Atenúa todos los párrafos excepto el que estás escribiendo</translation>
        </message>
        <message>
            <source>Double</source>
            <translation>Doble</translation>
        </message>
        <message>
            <source>Embed which object?</source>
            <translation>¿Qué objeto quieres incrustar?</translation>
        </message>
        <message>
            <source>Embed…</source>
            <translation>Incrustar…</translation>
        </message>
        <message>
            <source>Enter text to find.</source>
            <translation>Escribe el texto que buscar.</translation>
        </message>
        <message>
            <source>Every note document cites at least one source.</source>
            <translation>Todas las notas citan al menos una fuente.</translation>
        </message>
        <message>
            <source>Find and Replace</source>
            <translation>Buscar y reemplazar</translation>
        </message>
        <message>
            <source>Find in &amp;Project…</source>
            <translation>Buscar en el pro&amp;yecto…</translation>
        </message>
        <message>
            <source>Find in Project</source>
            <translation>Buscar en el proyecto</translation>
        </message>
        <message>
            <source>Font family</source>
            <translation>Familia tipográfica</translation>
        </message>
        <message>
            <source>Font size (points)</source>
            <translation>Tamaño de letra (puntos)</translation>
        </message>
        <message>
            <source>Footnote</source>
            <translation>Nota al pie</translation>
        </message>
        <message>
            <source>Format</source>
            <translation>Formato</translation>
        </message>
        <message>
            <source>GM Note</source>
            <translation>Nota del DJ</translation>
        </message>
        <message>
            <source>GM-only Callout…</source>
            <translation>Recuadro solo para el DJ…</translation>
        </message>
        <message>
            <source>Highlight</source>
            <translation>Resaltado</translation>
        </message>
        <message>
            <source>Highlight Colour</source>
            <translation>Color de resaltado</translation>
        </message>
        <message>
            <source>Images (*.png *.jpg *.jpeg *.gif *.bmp)</source>
            <translation>Imágenes (*.png *.jpg *.jpeg *.gif *.bmp)</translation>
        </message>
        <message>
            <source>Image…</source>
            <translation>Imagen…</translation>
        </message>
        <message>
            <source>Increase indent</source>
            <translation>Aumentar sangría</translation>
        </message>
        <message>
            <source>Increase the on-screen text size (also Ctrl+mouse-wheel)</source>
            <translation>Aumenta el tamaño del texto en pantalla (también Ctrl+rueda del ratón)</translation>
        </message>
        <message>
            <source>Indent</source>
            <translation>Sangría</translation>
        </message>
        <message>
            <source>Insert Citation</source>
            <translation>Insertar cita bibliográfica</translation>
        </message>
        <message>
            <source>Insert Column Left</source>
            <translation>Insertar columna a la izquierda</translation>
        </message>
        <message>
            <source>Insert Column Right</source>
            <translation>Insertar columna a la derecha</translation>
        </message>
        <message>
            <source>Insert Embed</source>
            <translation>Insertar incrustación</translation>
        </message>
        <message>
            <source>Insert GM-only Callout</source>
            <translation>Insertar recuadro solo para el DJ</translation>
        </message>
        <message>
            <source>Insert Image</source>
            <translation>Insertar imagen</translation>
        </message>
        <message>
            <source>Insert Link</source>
            <translation>Insertar enlace</translation>
        </message>
        <message>
            <source>Insert Row Above</source>
            <translation>Insertar fila encima</translation>
        </message>
        <message>
            <source>Insert Row Below</source>
            <translation>Insertar fila debajo</translation>
        </message>
        <message>
            <source>Insert Table</source>
            <translation>Insertar tabla</translation>
        </message>
        <message>
            <source>Insert Table…</source>
            <translation>Insertar tabla…</translation>
        </message>
        <message>
            <source>Insert horizontal rule</source>
            <translation>Insertar línea horizontal</translation>
        </message>
        <message>
            <source>Insert hyperlink</source>
            <translation>Insertar hipervínculo</translation>
        </message>
        <message>
            <source>Insert ▾</source>
            <translation>Insertar ▾</translation>
        </message>
        <message>
            <source>Inserted the generated image.</source>
            <translation>Se insertó la imagen generada.</translation>
        </message>
        <message>
            <source>Invalid pattern</source>
            <translation>Patrón no válido</translation>
        </message>
        <message>
            <source>Italic</source>
            <translation>Cursiva</translation>
        </message>
        <message>
            <source>Justify</source>
            <translation>Justificar</translation>
        </message>
        <message>
            <source>Keep the line you are writing centred in the editor</source>
            <translation>Mantiene centrada en el editor la línea que estás escribiendo</translation>
        </message>
        <message>
            <source>Left</source>
            <translation>Izquierda</translation>
        </message>
        <message>
            <source>Line spacing of the current paragraph(s)</source>
            <translation>Interlineado de los párrafos actuales</translation>
        </message>
        <message>
            <source>Link</source>
            <translation>Enlace</translation>
        </message>
        <message>
            <source>Link "%1" to:</source>
            <translation>Enlazar «%1» con:</translation>
        </message>
        <message>
            <source>Link to Entity</source>
            <translation>Enlazar con entidad</translation>
        </message>
        <message>
            <source>Next &amp;Mention</source>
            <translation>&amp;Mención siguiente</translation>
        </message>
        <message>
            <source>Next Mention</source>
            <translation>Mención siguiente</translation>
        </message>
        <message>
            <source>No matches.</source>
            <translation>No hay coincidencias.</translation>
        </message>
        <message>
            <source>Note documents that cite no source — open one to add citations:</source>
            <translation>Notas que no citan ninguna fuente (abre una para añadir citas):</translation>
        </message>
        <message>
            <source>Nothing was replaced. %1</source>
            <translation>No se reemplazó nada. %1</translation>
        </message>
        <message>
            <source>Nothing was replaced: the new text would be larger than the %1 a project file may be, so it could not be saved: %2. Use a shorter replacement or replace in fewer places.</source>
            <translation>No se reemplazó nada: el texto nuevo superaría los %1 que puede ocupar un archivo del proyecto, así que no se podría guardar: %2. Usa un reemplazo más corto o reemplaza en menos lugares.</translation>
        </message>
        <message>
            <source>Numbered</source>
            <translation>Numerada</translation>
        </message>
        <message>
            <source>Numbered list</source>
            <translation>Lista numerada</translation>
        </message>
        <message>
            <source>Open a document and save the project first so the image can be stored in its assets folder.</source>
            <translation>Abre un documento y guarda antes el proyecto para que la imagen se pueda guardar en su carpeta de recursos.</translation>
        </message>
        <message>
            <source>Open a document first, then insert a callout into it.</source>
            <translation>Abre primero un documento y luego inserta en él un recuadro.</translation>
        </message>
        <message>
            <source>Outdent</source>
            <translation>Quitar sangría</translation>
        </message>
        <message>
            <source>PNG image (*.png)</source>
            <translation>Imagen PNG (*.png)</translation>
        </message>
        <message>
            <source>Paragraph style</source>
            <translation>Estilo de párrafo</translation>
        </message>
        <message>
            <source>Previous Mention</source>
            <translation>Mención anterior</translation>
        </message>
        <message>
            <source>Quote</source>
            <translation>Cita</translation>
        </message>
        <message>
            <source>Read Aloud</source>
            <translation>Leer en voz alta</translation>
        </message>
        <message>
            <source>Read ▾</source>
            <translation>Leer ▾</translation>
        </message>
        <message>
            <source>Redo</source>
            <translation>Rehacer</translation>
        </message>
        <message>
            <source>Refresh Embeds</source>
            <translation>Actualizar incrustaciones</translation>
        </message>
        <message>
            <source>Replace</source>
            <translation>Reemplazar</translation>
        </message>
        <message>
            <source>Replace in Project</source>
            <translation>Reemplazar en el proyecto</translation>
        </message>
        <message numerus="yes">
            <source>Replaced %n occurrence(s) in %1.</source>
            <translation>
                <numerusform>Se reemplazó %n aparición en %1.</numerusform>
                <numerusform>Se reemplazaron %n apariciones en %1.</numerusform>
            </translation>
        </message>
        <message>
            <source>Reset the on-screen text size to normal</source>
            <translation>Restablece el tamaño normal del texto en pantalla</translation>
        </message>
        <message>
            <source>Restored a saved version of this document.</source>
            <translation>Se restauró una versión guardada de este documento.</translation>
        </message>
        <message>
            <source>Right</source>
            <translation>Derecha</translation>
        </message>
        <message>
            <source>Rows:</source>
            <translation>Filas:</translation>
        </message>
        <message>
            <source>Rule</source>
            <translation>Línea</translation>
        </message>
        <message>
            <source>Save Generated Image</source>
            <translation>Guardar imagen generada</translation>
        </message>
        <message>
            <source>Select a document first, then open its history.</source>
            <translation>Selecciona primero un documento y luego abre su historial.</translation>
        </message>
        <message>
            <source>Set highlight colour</source>
            <translation>Color de resaltado</translation>
        </message>
        <message>
            <source>Set text colour</source>
            <translation>Color del texto</translation>
        </message>
        <message>
            <source>Show Unsupported Claims…</source>
            <translation>Mostrar afirmaciones sin fuente…</translation>
        </message>
        <message>
            <source>Show the document as a print-width page with page breaks, rather than a plain draft</source>
            <translation>Muestra el documento como una página del ancho de impresión con saltos de página, en lugar de un borrador simple</translation>
        </message>
        <message>
            <source>Single</source>
            <translation>Sencillo</translation>
        </message>
        <message>
            <source>Spacing ▾</source>
            <translation>Espaciado ▾</translation>
        </message>
        <message>
            <source>Stop Reading</source>
            <translation>Detener la lectura</translation>
        </message>
        <message>
            <source>Strikethrough</source>
            <translation>Tachado</translation>
        </message>
        <message>
            <source>Subscript</source>
            <translation>Subíndice</translation>
        </message>
        <message>
            <source>Superscript</source>
            <translation>Superíndice</translation>
        </message>
        <message>
            <source>Table</source>
            <translation>Tabla</translation>
        </message>
        <message>
            <source>Text Colour</source>
            <translation>Color del texto</translation>
        </message>
        <message>
            <source>Text:</source>
            <translation>Texto:</translation>
        </message>
        <message>
            <source>The search is incomplete: the pattern needs too many steps to be searched through %1, so matches there may be missing. Simplify the pattern, for example by avoiding nested repetition such as (a+)+.</source>
            <translation>La búsqueda está incompleta: el patrón necesita demasiados pasos para buscar en %1, así que pueden faltar coincidencias ahí. Simplifica el patrón, por ejemplo evitando repeticiones anidadas como (a+)+.</translation>
        </message>
        <message>
            <source>There are no entities to link to yet.</source>
            <translation>Todavía no hay entidades que enlazar.</translation>
        </message>
        <message>
            <source>There are no sources yet — add one in the Sources dock, or import a BibTeX file.</source>
            <translation>Todavía no hay fuentes: añade una en el panel Fuentes o importa un archivo BibTeX.</translation>
        </message>
        <message>
            <source>There is nothing to embed yet — create a document, entity, spreadsheet, or map first.</source>
            <translation>Todavía no hay nada que incrustar: crea antes un documento, una entidad, una hoja de cálculo o un mapa.</translation>
        </message>
        <message>
            <source>Tidy Screenplay Formatting</source>
            <translation>Ordenar el formato del guion</translation>
        </message>
        <message>
            <source>URL:</source>
            <translation>URL:</translation>
        </message>
        <message>
            <source>Underline</source>
            <translation>Subrayado</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Deshacer</translation>
        </message>
        <message>
            <source>Unsupported Claims</source>
            <translation>Afirmaciones sin fuente</translation>
        </message>
        <message>
            <source>Version History</source>
            <translation>Historial de versiones</translation>
        </message>
        <message>
            <source>Version History…</source>
            <translation>Historial de versiones…</translation>
        </message>
        <message>
            <source>Visible only to:</source>
            <translation>Visible solo para:</translation>
        </message>
        <message>
            <source>Word count of the current document</source>
            <translation>Número de palabras del documento actual</translation>
        </message>
        <message>
            <source>Zoom &amp;In</source>
            <translation>&amp;Ampliar</translation>
        </message>
        <message>
            <source>Zoom &amp;Out</source>
            <translation>Re&amp;ducir</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::EntityLifespanDialog</name>
        <message>
            <source>Born</source>
            <translation>Nacimiento</translation>
        </message>
        <message>
            <source>Died</source>
            <translation>Muerte</translation>
        </message>
        <message>
            <source>Known</source>
            <translation>Conocido</translation>
        </message>
        <message>
            <source>Lifespan</source>
            <translation>Vida</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::EntityStateTimelineDialog</name>
        <message>
            <source>Add Change</source>
            <translation>Añadir cambio</translation>
        </message>
        <message>
            <source>Day</source>
            <translation>Día</translation>
        </message>
        <message>
            <source>Field</source>
            <translation>Campo</translation>
        </message>
        <message>
            <source>Month</source>
            <translation>Mes</translation>
        </message>
        <message>
            <source>Record how this entity's field values change over the story timeline. Each row sets a field to a value from the given date onward; before the first change the field keeps its base value.</source>
            <translation>Registra cómo cambian los valores de los campos de esta entidad a lo largo de la cronología. Cada fila da un valor a un campo a partir de la fecha indicada; antes del primer cambio, el campo conserva su valor base.</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
        <message>
            <source>State Over Time</source>
            <translation>Estado a lo largo del tiempo</translation>
        </message>
        <message>
            <source>Value</source>
            <translation>Valor</translation>
        </message>
        <message>
            <source>Year</source>
            <translation>Año</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ExportManuscriptDialog</name>
        <message>
            <source>Address, email, phone (one per line)</source>
            <translation>Dirección, correo electrónico, teléfono (uno por línea)</translation>
        </message>
        <message>
            <source>Author:</source>
            <translation>Autor:</translation>
        </message>
        <message>
            <source>Byline (defaults to your name)</source>
            <translation>Firma (por defecto, tu nombre)</translation>
        </message>
        <message>
            <source>Contact:</source>
            <translation>Contacto:</translation>
        </message>
        <message>
            <source>EPUB (.epub)</source>
            <translation>EPUB (.epub)</translation>
        </message>
        <message>
            <source>Everyone (full manuscript)</source>
            <translation>Todos (manuscrito completo)</translation>
        </message>
        <message>
            <source>Export Manuscript</source>
            <translation>Exportar manuscrito</translation>
        </message>
        <message>
            <source>Export for:</source>
            <translation>Exportar para:</translation>
        </message>
        <message>
            <source>Export only what this audience may see (Phase 18 visibility)</source>
            <translation>Exportar solo lo que este público puede ver (visibilidad de la fase 18)</translation>
        </message>
        <message>
            <source>Export…</source>
            <translation>Exportar…</translation>
        </message>
        <message>
            <source>Format:</source>
            <translation>Formato:</translation>
        </message>
        <message>
            <source>HTML (.html)</source>
            <translation>HTML (.html)</translation>
        </message>
        <message>
            <source>Include synopses</source>
            <translation>Incluir sinopsis</translation>
        </message>
        <message>
            <source>Include:</source>
            <translation>Incluir:</translation>
        </message>
        <message>
            <source>Manuscript</source>
            <translation>Manuscrito</translation>
        </message>
        <message>
            <source>Manuscript + World Bible</source>
            <translation>Manuscrito + biblia del mundo</translation>
        </message>
        <message>
            <source>Manuscript title page</source>
            <translation>Portada del manuscrito</translation>
        </message>
        <message>
            <source>Markdown (.md)</source>
            <translation>Markdown (.md)</translation>
        </message>
        <message>
            <source>PDF (.pdf)</source>
            <translation>PDF (.pdf)</translation>
        </message>
        <message>
            <source>Pen name:</source>
            <translation>Seudónimo:</translation>
        </message>
        <message>
            <source>Standard Manuscript (.rtf)</source>
            <translation>Manuscrito estándar (.rtf)</translation>
        </message>
        <message>
            <source>Title:</source>
            <translation>Título:</translation>
        </message>
        <message>
            <source>Word (.docx)</source>
            <translation>Word (.docx)</translation>
        </message>
        <message>
            <source>World Bible (Codex)</source>
            <translation>Biblia del mundo (Códice)</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ExternalChangesController</name>
        <message numerus="yes">
            <source>%n file(s) changed outside Kestrine and can be merged with your unsaved edits here. Merge and reload now? Your current project is backed up first.</source>
            <translation>
                <numerusform>%n archivo cambió fuera de Kestrine y puede combinarse con tus cambios sin guardar. ¿Combinar y recargar ahora? Antes se hace una copia de seguridad del proyecto actual.</numerusform>
                <numerusform>%n archivos cambiaron fuera de Kestrine y pueden combinarse con tus cambios sin guardar. ¿Combinar y recargar ahora? Antes se hace una copia de seguridad del proyecto actual.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or sync client). Reload the project to use them?</source>
            <translation>
                <numerusform>%n archivo multimedia del proyecto cambió en el disco (añadido, sustituido o eliminado por un coautor o un cliente de sincronización). ¿Recargar el proyecto para usarlo?</numerusform>
                <numerusform>%n archivos multimedia del proyecto cambiaron en el disco (añadidos, sustituidos o eliminados por un coautor o un cliente de sincronización). ¿Recargar el proyecto para usarlos?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or sync client). Save or reopen the project to use the updated assets.</source>
            <translation>
                <numerusform>%n archivo multimedia del proyecto cambió en el disco (añadido, sustituido o eliminado por un coautor o un cliente de sincronización). Guarda o vuelve a abrir el proyecto para usar los recursos actualizados.</numerusform>
                <numerusform>%n archivos multimedia del proyecto cambiaron en el disco (añadidos, sustituidos o eliminados por un coautor o un cliente de sincronización). Guarda o vuelve a abrir el proyecto para usar los recursos actualizados.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n of them conflict with unsaved edits here and can't be merged automatically. Take the on-disk version (discarding your unsaved edits), or keep yours (your next save overwrites the on-disk changes)?</source>
            <translation>
                <numerusform>%n de ellos choca con cambios sin guardar y no se puede combinar automáticamente. ¿Tomar la versión del disco (descartando tus cambios sin guardar) o conservar la tuya (el próximo guardado sobrescribirá los cambios del disco)?</numerusform>
                <numerusform>%n de ellos chocan con cambios sin guardar y no se pueden combinar automáticamente. ¿Tomar la versión del disco (descartando tus cambios sin guardar) o conservar la tuya (el próximo guardado sobrescribirá los cambios del disco)?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n project file(s) changed outside Kestrine since you opened it, and you have no unsaved edits here. Load the on-disk version now?</source>
            <translation>
                <numerusform>%n archivo del proyecto cambió fuera de Kestrine desde que lo abriste y no tienes cambios sin guardar. ¿Cargar ahora la versión del disco?</numerusform>
                <numerusform>%n archivos del proyecto cambiaron fuera de Kestrine desde que lo abriste y no tienes cambios sin guardar. ¿Cargar ahora la versión del disco?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n project file(s) changed outside Kestrine since you opened it.</source>
            <translation>
                <numerusform>%n archivo del proyecto cambió fuera de Kestrine desde que lo abriste.</numerusform>
                <numerusform>%n archivos del proyecto cambiaron fuera de Kestrine desde que lo abriste.</numerusform>
            </translation>
        </message>
        <message>
            <source>Check for E&amp;xternal Changes…</source>
            <translation>Buscar cambios e&amp;xternos…</translation>
        </message>
        <message>
            <source>External Changes</source>
            <translation>Cambios externos</translation>
        </message>
        <message>
            <source>External changes — Review…</source>
            <translation>Cambios externos: revisar…</translation>
        </message>
        <message>
            <source>Keeping your version — your next save will overwrite the on-disk changes.</source>
            <translation>Se conserva tu versión: el próximo guardado sobrescribirá los cambios del disco.</translation>
        </message>
        <message>
            <source>Loaded the on-disk version of the project.</source>
            <translation>Se cargó la versión del proyecto que hay en el disco.</translation>
        </message>
        <message numerus="yes">
            <source>Merged %n external change(s) into the project.</source>
            <translation>
                <numerusform>Se combinó en el proyecto %n cambio externo.</numerusform>
                <numerusform>Se combinaron en el proyecto %n cambios externos.</numerusform>
            </translation>
        </message>
        <message>
            <source>Merged external changes into the project.</source>
            <translation>Se combinaron en el proyecto los cambios externos.</translation>
        </message>
        <message>
            <source>Merged external changes into the project: %1 and %2.</source>
            <translation>Se combinaron en el proyecto los cambios externos: %1 y %2.</translation>
        </message>
        <message numerus="yes">
            <source>Merged external changes into the project: %1 and %n more.</source>
            <translation>
                <numerusform>Se combinaron en el proyecto los cambios externos: %1 y %n más.</numerusform>
                <numerusform>Se combinaron en el proyecto los cambios externos: %1 y %n más.</numerusform>
            </translation>
        </message>
        <message>
            <source>Merged external changes into the project: %1, %2 and %3.</source>
            <translation>Se combinaron en el proyecto los cambios externos: %1, %2 y %3.</translation>
        </message>
        <message numerus="yes">
            <source>Merged external changes into the project: %1, %2 and %n more.</source>
            <translation>
                <numerusform>Se combinaron en el proyecto los cambios externos: %1, %2 y %n más.</numerusform>
                <numerusform>Se combinaron en el proyecto los cambios externos: %1, %2 y %n más.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Merged external changes into the project: %1, %2, %3 and %n more.</source>
            <translation>
                <numerusform>Se combinaron en el proyecto los cambios externos: %1, %2, %3 y %n más.</numerusform>
                <numerusform>Se combinaron en el proyecto los cambios externos: %1, %2, %3 y %n más.</numerusform>
            </translation>
        </message>
        <message>
            <source>Merged external changes into the project: %1.</source>
            <translation>Se combinaron en el proyecto los cambios externos: %1.</translation>
        </message>
        <message>
            <source>No external changes — the project on disk matches what you have open.</source>
            <translation>No hay cambios externos: el proyecto del disco coincide con lo que tienes abierto.</translation>
        </message>
        <message>
            <source>Not saved yet (%1). Your edits are still open here, and saving is tried again in a moment.</source>
            <translation>Aún no se guardó (%1). Tus cambios siguen abiertos aquí y se volverá a intentar guardar dentro de un momento.</translation>
        </message>
        <message>
            <source>Not saved: %1</source>
            <translation>No se guardó: %1</translation>
        </message>
        <message>
            <source>Not saved: %1 and %2 changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation>No se guardó: %1 y %2 cambiaron en el disco donde tú también los cambiaste. Elige qué conservar en «Cambios externos: revisar…».</translation>
        </message>
        <message numerus="yes">
            <source>Not saved: %1 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation>
                <numerusform>No se guardó: %1 y %n más cambiaron en el disco donde tú también los cambiaste. Elige qué conservar en «Cambios externos: revisar…».</numerusform>
                <numerusform>No se guardó: %1 y %n más cambiaron en el disco donde tú también los cambiaste. Elige qué conservar en «Cambios externos: revisar…».</numerusform>
            </translation>
        </message>
        <message>
            <source>Not saved: %1 changed on disk where you changed it too. Choose what to keep under “External changes — Review…”.</source>
            <translation>No se guardó: %1 cambió en el disco donde tú también lo cambiaste. Elige qué conservar en «Cambios externos: revisar…».</translation>
        </message>
        <message>
            <source>Not saved: %1, %2 and %3 changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation>No se guardó: %1, %2 y %3 cambiaron en el disco donde tú también los cambiaste. Elige qué conservar en «Cambios externos: revisar…».</translation>
        </message>
        <message numerus="yes">
            <source>Not saved: %1, %2 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation>
                <numerusform>No se guardó: %1, %2 y %n más cambiaron en el disco donde tú también los cambiaste. Elige qué conservar en «Cambios externos: revisar…».</numerusform>
                <numerusform>No se guardó: %1, %2 y %n más cambiaron en el disco donde tú también los cambiaste. Elige qué conservar en «Cambios externos: revisar…».</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Not saved: %1, %2, %3 and %n more changed on disk where you changed them too. Choose what to keep under “External changes — Review…”.</source>
            <translation>
                <numerusform>No se guardó: %1, %2, %3 y %n más cambiaron en el disco donde tú también los cambiaste. Elige qué conservar en «Cambios externos: revisar…».</numerusform>
                <numerusform>No se guardó: %1, %2, %3 y %n más cambiaron en el disco donde tú también los cambiaste. Elige qué conservar en «Cambios externos: revisar…».</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Not saved: %n of your changes also changed on disk. Choose what to keep under “External changes — Review…”.</source>
            <translation>
                <numerusform>No se guardó: %n de tus cambios también cambió en el disco. Elige qué conservar en «Cambios externos: revisar…».</numerusform>
                <numerusform>No se guardó: %n de tus cambios también cambiaron en el disco. Elige qué conservar en «Cambios externos: revisar…».</numerusform>
            </translation>
        </message>
        <message>
            <source>Not saved: the project could not be backed up before merging what changed on disk. Review it under “External changes — Review…”.</source>
            <translation>No se guardó: no se pudo hacer una copia de seguridad del proyecto antes de combinar lo que cambió en el disco. Revísalo en «Cambios externos: revisar…».</translation>
        </message>
        <message>
            <source>Not saved: what you changed also changed on disk. Choose what to keep under “External changes — Review…”.</source>
            <translation>No se guardó: lo que cambiaste también cambió en el disco. Elige qué conservar en «Cambios externos: revisar…».</translation>
        </message>
        <message>
            <source>Open Failed</source>
            <translation>No se pudo abrir</translation>
        </message>
        <message>
            <source>Reloaded the project with the updated media files.</source>
            <translation>Se recargó el proyecto con los archivos multimedia actualizados.</translation>
        </message>
        <message>
            <source>Reopen the project to load the on-disk version, or save to keep yours. (This is a read-only heads-up so a sync client or co-author's changes don't surprise you.)</source>
            <translation>Vuelve a abrir el proyecto para cargar la versión del disco, o guarda para conservar la tuya. (Es solo un aviso, para que los cambios de un cliente de sincronización o de un coautor no te pillen por sorpresa).</translation>
        </message>
        <message>
            <source>Resolved external changes and reloaded the project.</source>
            <translation>Se resolvieron los cambios externos y se recargó el proyecto.</translation>
        </message>
        <message>
            <source>Save Failed</source>
            <translation>No se pudo guardar</translation>
        </message>
        <message>
            <source>Save the project first, then Kestrine can check whether anything on disk changed outside the app.</source>
            <translation>Guarda primero el proyecto; así Kestrine podrá comprobar si algo cambió en el disco fuera de la aplicación.</translation>
        </message>
        <message numerus="yes">
            <source>Saved, together with %n change(s) made outside Kestrine.</source>
            <translation>
                <numerusform>Guardado, junto con %n cambio hecho fuera de Kestrine.</numerusform>
                <numerusform>Guardado, junto con %n cambios hechos fuera de Kestrine.</numerusform>
            </translation>
        </message>
        <message>
            <source>Saved, together with what changed outside Kestrine.</source>
            <translation>Guardado, junto con lo que cambió fuera de Kestrine.</translation>
        </message>
        <message>
            <source>Saved, together with what changed outside Kestrine: %1 and %2.</source>
            <translation>Guardado, junto con lo que cambió fuera de Kestrine: %1 y %2.</translation>
        </message>
        <message numerus="yes">
            <source>Saved, together with what changed outside Kestrine: %1 and %n more.</source>
            <translation>
                <numerusform>Guardado, junto con lo que cambió fuera de Kestrine: %1 y %n más.</numerusform>
                <numerusform>Guardado, junto con lo que cambió fuera de Kestrine: %1 y %n más.</numerusform>
            </translation>
        </message>
        <message>
            <source>Saved, together with what changed outside Kestrine: %1, %2 and %3.</source>
            <translation>Guardado, junto con lo que cambió fuera de Kestrine: %1, %2 y %3.</translation>
        </message>
        <message numerus="yes">
            <source>Saved, together with what changed outside Kestrine: %1, %2 and %n more.</source>
            <translation>
                <numerusform>Guardado, junto con lo que cambió fuera de Kestrine: %1, %2 y %n más.</numerusform>
                <numerusform>Guardado, junto con lo que cambió fuera de Kestrine: %1, %2 y %n más.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Saved, together with what changed outside Kestrine: %1, %2, %3 and %n more.</source>
            <translation>
                <numerusform>Guardado, junto con lo que cambió fuera de Kestrine: %1, %2, %3 y %n más.</numerusform>
                <numerusform>Guardado, junto con lo que cambió fuera de Kestrine: %1, %2, %3 y %n más.</numerusform>
            </translation>
        </message>
        <message>
            <source>Saved, together with what changed outside Kestrine: %1.</source>
            <translation>Guardado, junto con lo que cambió fuera de Kestrine: %1.</translation>
        </message>
        <message>
            <source>Saved.</source>
            <translation>Guardado.</translation>
        </message>
        <message>
            <source>Saving “%1”… reading what changed on disk</source>
            <translation>Guardando «%1»… leyendo lo que cambió en el disco</translation>
        </message>
        <message>
            <source>See whether a sync client, a co-author, or version control changed the project on disk since you opened it</source>
            <translation>Comprueba si un cliente de sincronización, un coautor o el control de versiones cambiaron el proyecto en el disco desde que lo abriste</translation>
        </message>
        <message>
            <source>The external changes could not be merged (%1). Your unsaved edits are still open.</source>
            <translation>No se pudieron combinar los cambios externos (%1). Tus cambios sin guardar siguen abiertos.</translation>
        </message>
        <message>
            <source>The external changes could not be merged (%1). Your unsaved edits are still open; your project was backed up first.</source>
            <translation>No se pudieron combinar los cambios externos (%1). Tus cambios sin guardar siguen abiertos; antes se hizo una copia de seguridad del proyecto.</translation>
        </message>
        <message>
            <source>The merged result could not be written back to the project file, so the file's own version will be loaded instead.</source>
            <translation>No se pudo escribir el resultado combinado en el archivo del proyecto, así que se cargará la versión del propio archivo.</translation>
        </message>
        <message>
            <source>The merged result could not be written back to the project file, so the file's own version will be loaded instead. Your project was backed up first.</source>
            <translation>No se pudo escribir el resultado combinado en el archivo del proyecto, así que se cargará la versión del propio archivo. Antes se hizo una copia de seguridad del proyecto.</translation>
        </message>
        <message>
            <source>The other values on disk are in the backup %1.</source>
            <translation>Los demás valores del disco están en la copia de seguridad %1.</translation>
        </message>
        <message>
            <source>The project changed on disk outside Kestrine. Click to review and resolve.</source>
            <translation>El proyecto cambió en el disco fuera de Kestrine. Haz clic para revisarlo y resolverlo.</translation>
        </message>
        <message>
            <source>The project changed outside Kestrine since you opened it.</source>
            <translation>El proyecto cambió fuera de Kestrine desde que lo abriste.</translation>
        </message>
        <message>
            <source>The text you did not keep is the version “%1” of %2.</source>
            <translation>El texto que no conservaste es la versión «%1» de %2.</translation>
        </message>
        <message>
            <source>Updated with external changes.</source>
            <translation>Actualizado con los cambios externos.</translation>
        </message>
        <message>
            <source>What you chose could not be merged into %1 (%2). Your save that was cut short is kept apart; you are asked again the next time the project opens.</source>
            <translation>Lo que eligió no se pudo combinar en %1 (%2). Su guardado interrumpido se conserva aparte; se le volverá a preguntar la próxima vez que se abra el proyecto.</translation>
        </message>
        <message>
            <source>What you did not keep: %1.</source>
            <translation>Lo que no conservaste: %1.</translation>
        </message>
        <message>
            <source>What your save cut short changed where another program did too is kept apart; you are asked again the next time %1 opens.</source>
            <translation>Lo que su guardado interrumpido cambió donde otro programa también cambió se conserva aparte; se le volverá a preguntar la próxima vez que se abra %1.</translation>
        </message>
        <message>
            <source>Your last save of %1 was cut short, and another program changed the same places in the file since.</source>
            <translation>Su último guardado de %1 se interrumpió, y desde entonces otro programa cambió los mismos lugares del archivo.</translation>
        </message>
        <message>
            <source>Your other values are in the backup %1.</source>
            <translation>Tus demás valores están en la copia de seguridad %1.</translation>
        </message>
        <message>
            <source>Your project could not be backed up first. Go on without a backup?</source>
            <translation>No se pudo hacer antes una copia de seguridad del proyecto. ¿Continuar sin copia de seguridad?</translation>
        </message>
        <message>
            <source>Your save that was cut short is merged as you chose.</source>
            <translation>Su guardado interrumpido se ha combinado como eligió.</translation>
        </message>
        <message>
            <source>a file merged with what changed on disk would not be valid</source>
            <translation>un archivo combinado con lo que cambió en el disco no sería válido</translation>
        </message>
        <message>
            <source>an untitled item</source>
            <translation>un elemento sin título</translation>
        </message>
        <message>
            <source>the project changed on disk again while merging</source>
            <translation>el proyecto volvió a cambiar en el disco durante la combinación</translation>
        </message>
        <message>
            <source>the project could not be backed up first</source>
            <translation>no se pudo hacer antes una copia de seguridad del proyecto</translation>
        </message>
        <message>
            <source>the project file changed again while merging</source>
            <translation>el archivo del proyecto volvió a cambiar durante la combinación</translation>
        </message>
        <message>
            <source>the project on disk cannot be read right now</source>
            <translation>ahora no se puede leer el proyecto del disco</translation>
        </message>
        <message>
            <source>the project settings</source>
            <translation>la configuración del proyecto</translation>
        </message>
        <message>
            <source>“%1”</source>
            <translation>«%1»</translation>
        </message>
        <message>
            <source>“%1” has the version “%2”</source>
            <translation>«%1» tiene la versión «%2»</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ExternalChangesDialog</name>
        <message numerus="yes">
            <source>%1 and %n more</source>
            <translation>
                <numerusform>%1 y %n más</numerusform>
                <numerusform>%1 y %n más</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 “%2”</source>
            <translation>%1 «%2»</translation>
        </message>
        <message numerus="yes">
            <source>%n change(s) made both here and on disk overlap. Choose for each what to keep.</source>
            <translation>
                <numerusform>%n cambio hecho aquí y en el disco se solapa. Elige qué conservar.</numerusform>
                <numerusform>%n cambios hechos aquí y en el disco se solapan. Elige qué conservar en cada uno.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n other external change(s) will be merged in automatically: %1.</source>
            <translation>
                <numerusform>%n cambio externo más se combinará automáticamente: %1.</numerusform>
                <numerusform>Otros %n cambios externos se combinarán automáticamente: %1.</numerusform>
            </translation>
        </message>
        <message>
            <source>Apply Resolution</source>
            <translation>Aplicar resolución</translation>
        </message>
        <message>
            <source>Before merge — on disk, %1</source>
            <translation>Antes de combinar — en el disco, %1</translation>
        </message>
        <message>
            <source>Before merge — your unsaved text, %1</source>
            <translation>Antes de combinar — tu texto sin guardar, %1</translation>
        </message>
        <message>
            <source>Both texts stay in the document, each under a marker line.</source>
            <translation>Los dos textos quedan en el documento, cada uno bajo una línea de marca.</translation>
        </message>
        <message>
            <source>Both, mine first</source>
            <translation>Ambos, el mío primero</translation>
        </message>
        <message>
            <source>Changed in both</source>
            <translation>Cambiado en ambos</translation>
        </message>
        <message>
            <source>Codex category</source>
            <translation>Categoría del códice</translation>
        </message>
        <message>
            <source>Codex entry</source>
            <translation>Entrada del códice</translation>
        </message>
        <message>
            <source>Document</source>
            <translation>Documento</translation>
        </message>
        <message>
            <source>File</source>
            <translation>Archivo</translation>
        </message>
        <message>
            <source>Keep</source>
            <translation>Conservar</translation>
        </message>
        <message>
            <source>Keep All Mine</source>
            <translation>Conservar todas las mías</translation>
        </message>
        <message>
            <source>Kind</source>
            <translation>Tipo</translation>
        </message>
        <message>
            <source>Map</source>
            <translation>Mapa</translation>
        </message>
        <message>
            <source>Mine</source>
            <translation>El mío</translation>
        </message>
        <message>
            <source>Mine (deleted)</source>
            <translation>El mío (eliminado)</translation>
        </message>
        <message>
            <source>On disk</source>
            <translation>El del disco</translation>
        </message>
        <message>
            <source>On disk (deleted)</source>
            <translation>El del disco (eliminado)</translation>
        </message>
        <message>
            <source>Project</source>
            <translation>Proyecto</translation>
        </message>
        <message>
            <source>Resolve External Changes</source>
            <translation>Resolver cambios externos</translation>
        </message>
        <message>
            <source>Source</source>
            <translation>Fuente</translation>
        </message>
        <message>
            <source>Take All On-Disk</source>
            <translation>Tomar todas las del disco</translation>
        </message>
        <message>
            <source>The text as you see it — your version in red (−), the version on disk in green (+):</source>
            <translation>El texto tal como lo ves: tu versión en rojo (−), la del disco en verde (+):</translation>
        </message>
        <message>
            <source>The text you do not keep is saved in “%1” as a version (Version History): “%2” if you keep yours, “%3” if you take the one on disk.</source>
            <translation>El texto que no conserves se guarda en «%1» como versión (Historial de versiones): «%2» si conservas el tuyo, «%3» si tomas el del disco.</translation>
        </message>
        <message>
            <source>The value you do not keep stays in the backup taken before the merge.</source>
            <translation>El valor que no conserves queda en la copia de seguridad hecha antes de combinar.</translation>
        </message>
        <message>
            <source>Timeline</source>
            <translation>Cronología</translation>
        </message>
        <message>
            <source>Timeline event</source>
            <translation>Suceso de la cronología</translation>
        </message>
        <message>
            <source>body</source>
            <translation>cuerpo</translation>
        </message>
        <message>
            <source>notes</source>
            <translation>notas</translation>
        </message>
        <message>
            <source>synopsis</source>
            <translation>sinopsis</translation>
        </message>
        <message>
            <source>the project settings</source>
            <translation>la configuración del proyecto</translation>
        </message>
        <message>
            <source>title</source>
            <translation>título</translation>
        </message>
        <message>
            <source>whole object</source>
            <translation>objeto entero</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::FindReplaceBar</name>
        <message>
            <source>Close (Esc)</source>
            <translation>Cerrar (Esc)</translation>
        </message>
        <message>
            <source>Find</source>
            <translation>Buscar</translation>
        </message>
        <message>
            <source>Find next match (Enter)</source>
            <translation>Buscar la siguiente coincidencia (Intro)</translation>
        </message>
        <message>
            <source>Find previous match (Shift+Enter)</source>
            <translation>Buscar la coincidencia anterior (Mayús+Intro)</translation>
        </message>
        <message>
            <source>Interpret the search as a regular expression; the replacement may use \1, \2, … backreferences</source>
            <translation>Interpreta la búsqueda como una expresión regular; el reemplazo puede usar las referencias \1, \2, …</translation>
        </message>
        <message>
            <source>Invalid pattern</source>
            <translation>Patrón no válido</translation>
        </message>
        <message>
            <source>Match case</source>
            <translation>Mayúsculas y minúsculas</translation>
        </message>
        <message>
            <source>Match upper/lower case exactly</source>
            <translation>Distingue exactamente mayúsculas y minúsculas</translation>
        </message>
        <message>
            <source>Match whole words only</source>
            <translation>Solo palabras completas</translation>
        </message>
        <message>
            <source>Next</source>
            <translation>Siguiente</translation>
        </message>
        <message>
            <source>Not found</source>
            <translation>No encontrado</translation>
        </message>
        <message>
            <source>Nothing was replaced: the text would take at least %1, more than the %2 a project file may be</source>
            <translation>No se reemplazó nada: el texto ocuparía al menos %1, más de los %2 que puede ocupar un archivo del proyecto</translation>
        </message>
        <message>
            <source>Previous</source>
            <translation>Anterior</translation>
        </message>
        <message>
            <source>Regex</source>
            <translation>Expr. regular</translation>
        </message>
        <message>
            <source>Replace</source>
            <translation>Reemplazar</translation>
        </message>
        <message>
            <source>Replace All</source>
            <translation>Reemplazar todo</translation>
        </message>
        <message>
            <source>Replace every match in the document</source>
            <translation>Reemplaza todas las coincidencias del documento</translation>
        </message>
        <message>
            <source>Replace the current match and find the next</source>
            <translation>Reemplaza la coincidencia actual y busca la siguiente</translation>
        </message>
        <message>
            <source>Replace with</source>
            <translation>Reemplazar por</translation>
        </message>
        <message>
            <source>Replaced %1</source>
            <translation>Reemplazados: %1</translation>
        </message>
        <message>
            <source>Whole word</source>
            <translation>Palabra completa</translation>
        </message>
        <message>
            <source>Wrapped</source>
            <translation>Se volvió al principio</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::FootnotesPanel</name>
        <message>
            <source> [endnote]</source>
            <translation> [nota final]</translation>
        </message>
        <message>
            <source>%1. %2</source>
            <translation>%1. %2</translation>
        </message>
        <message>
            <source>(empty)</source>
            <translation>(vacío)</translation>
        </message>
        <message>
            <source>(unused) %1</source>
            <translation>(sin usar) %1</translation>
        </message>
        <message>
            <source>Add Footnote</source>
            <translation>Añadir nota al pie</translation>
        </message>
        <message>
            <source>Collect this note at the end of the document (an endnote) rather than at the foot of its section.</source>
            <translation>Reúne esta nota al final del documento (nota final) en lugar de al pie de su sección.</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Footnote</source>
            <translation>Eliminar nota al pie</translation>
        </message>
        <message>
            <source>Delete this note and remove its references from the text?</source>
            <translation>¿Eliminar esta nota y quitar sus referencias del texto?</translation>
        </message>
        <message>
            <source>Endnote</source>
            <translation>Nota final</translation>
        </message>
        <message>
            <source>Footnotes</source>
            <translation>Notas al pie</translation>
        </message>
        <message>
            <source>Footnotes are not available in a screenplay.</source>
            <translation>Las notas al pie no están disponibles en un guion.</translation>
        </message>
        <message>
            <source>Footnotes — %1</source>
            <translation>Notas al pie: %1</translation>
        </message>
        <message>
            <source>Jump to Reference</source>
            <translation>Ir a la referencia</translation>
        </message>
        <message>
            <source>Move the cursor to this note's reference in the text.</source>
            <translation>Lleva el cursor a la referencia de esta nota en el texto.</translation>
        </message>
        <message>
            <source>The note's text.</source>
            <translation>El texto de la nota.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::FrameController</name>
        <message>
            <source>&amp;About Kestrine</source>
            <translation>&amp;Acerca de Kestrine</translation>
        </message>
        <message>
            <source>&amp;Keyboard Shortcuts</source>
            <translation>A&amp;tajos de teclado</translation>
        </message>
        <message>
            <source>&amp;Language</source>
            <translation>&amp;Idioma</translation>
        </message>
        <message>
            <source>&amp;New Project…</source>
            <translation>&amp;Nuevo proyecto…</translation>
        </message>
        <message>
            <source>&amp;Preferences…</source>
            <translation>&amp;Preferencias…</translation>
        </message>
        <message>
            <source>&amp;Quick Open…</source>
            <translation>Apertura &amp;rápida…</translation>
        </message>
        <message>
            <source>&amp;Theme</source>
            <translation>&amp;Tema</translation>
        </message>
        <message>
            <source>&amp;Welcome…</source>
            <translation>&amp;Bienvenida…</translation>
        </message>
        <message>
            <source>&lt;table cellspacing=6&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+O&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Open project&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+S&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Save · &lt;b&gt;Ctrl+Shift+S&lt;/b&gt; Save As&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+P&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Quick Open&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+F&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Find &amp;amp; Replace&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+B / I / U&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Bold · Italic · Underline&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+K&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Insert hyperlink&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+L / E / R / J&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Align left · centre · right · justify&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+D&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Today's note&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+↑ / ↓&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Move document up · down&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+← / →&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Promote · demote document&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
            <translation>&lt;table cellspacing=6&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+O&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Abrir proyecto&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+S&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Guardar · &lt;b&gt;Ctrl+Shift+S&lt;/b&gt; Guardar como&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+P&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Apertura rápida&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+F&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Buscar y reemplazar&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+B / I / U&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Negrita · Cursiva · Subrayado&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+K&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Insertar hipervínculo&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+L / E / R / J&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Alinear a la izquierda · centrar · alinear a la derecha · justificar&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+D&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Nota de hoy&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+↑ / ↓&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Subir · bajar documento&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;Ctrl+Shift+← / →&lt;/b&gt;&lt;/td&gt;&lt;td&gt;Subir · bajar nivel del documento&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
        </message>
        <message>
            <source>A guided walkthrough of the main panels and what they do</source>
            <translation>Un recorrido guiado por los paneles principales y lo que hacen</translation>
        </message>
        <message>
            <source>A validating chronology on custom calendars; clashes such as two-places-at-once or impossible lifespans are flagged for you.</source>
            <translation>Una cronología que se valida sola sobre calendarios propios; te señala choques como estar en dos sitios a la vez o vidas imposibles.</translation>
        </message>
        <message>
            <source>AI</source>
            <translation>IA</translation>
        </message>
        <message>
            <source>About &amp;Qt</source>
            <translation>Acerca de &amp;Qt</translation>
        </message>
        <message>
            <source>About Kestrine</source>
            <translation>Acerca de Kestrine</translation>
        </message>
        <message>
            <source>Ask the Kestrine web site whether a newer version is available; nothing but the request is sent.</source>
            <translation>Pregunta al sitio web de Kestrine si hay una versión más reciente; no se envía nada más que la consulta.</translation>
        </message>
        <message>
            <source>Board &amp; Submissions</source>
            <translation>Tablero y envíos</translation>
        </message>
        <message>
            <source>Bring-your-own-provider AI: ask about your world, brainstorm, and keep your prose and canon in sync. Set it up in Edit ▸ Preferences.</source>
            <translation>IA con el proveedor que tú elijas: pregunta sobre tu mundo, genera ideas y mantén sincronizados tu prosa y tu canon. Configúrala en Editar ▸ Preferencias.</translation>
        </message>
        <message>
            <source>Bundle this project's content into a shareable pack others can apply to their projects</source>
            <translation>Reúne el contenido de este proyecto en un paquete que otras personas pueden aplicar a sus proyectos</translation>
        </message>
        <message>
            <source>Check for &amp;Updates…</source>
            <translation>Buscar act&amp;ualizaciones…</translation>
        </message>
        <message>
            <source>Choose an empty folder for the content pack</source>
            <translation>Elige una carpeta vacía para el paquete de contenido</translation>
        </message>
        <message>
            <source>Choose the application colour theme</source>
            <translation>Elige el tema de color de la aplicación</translation>
        </message>
        <message>
            <source>Choose the interface language (applies when you restart)</source>
            <translation>Elige el idioma de la interfaz (se aplica al reiniciar)</translation>
        </message>
        <message>
            <source>Codex</source>
            <translation>Códice</translation>
        </message>
        <message>
            <source>Connect Claude &amp;Desktop…</source>
            <translation>Conectar Claude &amp;Desktop…</translation>
        </message>
        <message>
            <source>Could not create the project.</source>
            <translation>No se pudo crear el proyecto.</translation>
        </message>
        <message>
            <source>Could not create the template.</source>
            <translation>No se pudo crear la plantilla.</translation>
        </message>
        <message>
            <source>Could not write the content pack.</source>
            <translation>No se pudo escribir el paquete de contenido.</translation>
        </message>
        <message>
            <source>Could not write the template manifest.</source>
            <translation>No se pudo escribir el manifiesto de la plantilla.</translation>
        </message>
        <message>
            <source>Create a new project: name it, choose where it lives, and start blank or from a template</source>
            <translation>Crea un proyecto nuevo: ponle nombre, elige dónde guardarlo y empieza en blanco o desde una plantilla</translation>
        </message>
        <message>
            <source>Description (optional):</source>
            <translation>Descripción (opcional):</translation>
        </message>
        <message>
            <source>Details for whatever you select -- an entity's fields, or a document's synopsis and word goal.</source>
            <translation>Los detalles de lo que selecciones: los campos de una entidad, o la sinopsis y el objetivo de palabras de un documento.</translation>
        </message>
        <message>
            <source>Draw regions, routes and pins, and link them to your codex and timeline.</source>
            <translation>Dibuja regiones, rutas y chinchetas, y enlázalas con tu códice y tu cronología.</translation>
        </message>
        <message>
            <source>Editor</source>
            <translation>Editor</translation>
        </message>
        <message>
            <source>Inspector</source>
            <translation>Inspector</translation>
        </message>
        <message>
            <source>Kestrine Sample</source>
            <translation>Ejemplo de Kestrine</translation>
        </message>
        <message>
            <source>Kestrine project (*.kestrine)</source>
            <translation>Proyecto de Kestrine (*.kestrine)</translation>
        </message>
        <message>
            <source>Keyboard Shortcuts</source>
            <translation>Atajos de teclado</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Idioma</translation>
        </message>
        <message>
            <source>Maps</source>
            <translation>Mapas</translation>
        </message>
        <message>
            <source>New Project</source>
            <translation>Nuevo proyecto</translation>
        </message>
        <message>
            <source>Pack name:</source>
            <translation>Nombre del paquete:</translation>
        </message>
        <message>
            <source>Plan with a kanban board; the Submissions tab tracks your queries to agents and publishers.</source>
            <translation>Planifica con un tablero kanban; la pestaña Envíos sigue tus propuestas a agentes y editoriales.</translation>
        </message>
        <message>
            <source>Preferences</source>
            <translation>Preferencias</translation>
        </message>
        <message>
            <source>Quick Open</source>
            <translation>Apertura rápida</translation>
        </message>
        <message>
            <source>Sample Project</source>
            <translation>Proyecto de ejemplo</translation>
        </message>
        <message>
            <source>Save as &amp;Template…</source>
            <translation>Guardar como plan&amp;tilla…</translation>
        </message>
        <message>
            <source>Save as Content &amp;Pack…</source>
            <translation>Guardar como paquete de conteni&amp;do…</translation>
        </message>
        <message>
            <source>Save as Content Pack</source>
            <translation>Guardar como paquete de contenido</translation>
        </message>
        <message>
            <source>Save as Template</source>
            <translation>Guardar como plantilla</translation>
        </message>
        <message>
            <source>Save the Sample Project</source>
            <translation>Guardar el proyecto de ejemplo</translation>
        </message>
        <message>
            <source>Save the project first (File ▸ Save), then save it as a template.</source>
            <translation>Guarda primero el proyecto (Archivo ▸ Guardar) y luego guárdalo como plantilla.</translation>
        </message>
        <message>
            <source>Save this project as a reusable template others can start new projects from</source>
            <translation>Guarda este proyecto como una plantilla reutilizable desde la que otras personas pueden empezar proyectos nuevos</translation>
        </message>
        <message>
            <source>Saved content pack ‘%1’</source>
            <translation>Paquete de contenido ‘%1’ guardado</translation>
        </message>
        <message>
            <source>Saved template ‘%1’</source>
            <translation>Plantilla ‘%1’ guardada</translation>
        </message>
        <message>
            <source>Show the welcome screen with starting points</source>
            <translation>Muestra la pantalla de bienvenida con puntos de partida</translation>
        </message>
        <message>
            <source>Statistics</source>
            <translation>Estadísticas</translation>
        </message>
        <message>
            <source>System default</source>
            <translation>Predeterminado del sistema</translation>
        </message>
        <message>
            <source>Take the &amp;Tour</source>
            <translation>Hacer el &amp;recorrido</translation>
        </message>
        <message>
            <source>Template name:</source>
            <translation>Nombre de la plantilla:</translation>
        </message>
        <message>
            <source>The interface language will change to “%1” when you restart Kestrine.</source>
            <translation>El idioma de la interfaz cambiará a «%1» cuando reinicies Kestrine.</translation>
        </message>
        <message>
            <source>Theme, language and other application settings</source>
            <translation>Tema, idioma y otros ajustes de la aplicación</translation>
        </message>
        <message>
            <source>Timeline</source>
            <translation>Cronología</translation>
        </message>
        <message>
            <source>Track word counts, streaks, goals and pacing as you write.</source>
            <translation>Sigue el número de palabras, las rachas, los objetivos y el ritmo mientras escribes.</translation>
        </message>
        <message>
            <source>Use your Claude subscription with this project: the setup snippet for Claude Desktop's local MCP server configuration</source>
            <translation>Usa tu suscripción de Claude con este proyecto: el fragmento de configuración del servidor MCP local de Claude Desktop</translation>
        </message>
        <message>
            <source>Write here. Rich text and distraction-free, saved as plain text, and every change is undoable.</source>
            <translation>Escribe aquí. Texto enriquecido y sin distracciones, guardado como texto sin formato, y cada cambio se puede deshacer.</translation>
        </message>
        <message>
            <source>Your world bible: characters, places, items and factions. Type a name in your prose and it links here automatically.</source>
            <translation>La biblia de tu mundo: personajes, lugares, objetos y facciones. Escribe un nombre en tu prosa y se enlaza aquí automáticamente.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::GenreToolsPanel</name>
        <message>
            <source>%1  —  %2</source>
            <translation>%1  —  %2</translation>
        </message>
        <message>
            <source>%1x %2 — %3 XP each</source>
            <translation>%1x %2: %3 PX cada uno</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Añadir</translation>
        </message>
        <message>
            <source>Add "%1" to category:</source>
            <translation>Añadir «%1» a la categoría:</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Borrar</translation>
        </message>
        <message>
            <source>Combatant name</source>
            <translation>Nombre del combatiente</translation>
        </message>
        <message>
            <source>Conlang Words</source>
            <translation>Palabras de lengua inventada</translation>
        </message>
        <message>
            <source>Consonants:</source>
            <translation>Consonantes:</translation>
        </message>
        <message>
            <source>Create a category in the Codex first, then a generated name can be saved into it as an entity.</source>
            <translation>Crea primero una categoría en el Códice; después podrás guardar en ella un nombre generado como entidad.</translation>
        </message>
        <message>
            <source>Deadly</source>
            <translation>Mortal</translation>
        </message>
        <message>
            <source>Dice Roller</source>
            <translation>Tirador de dados</translation>
        </message>
        <message>
            <source>Difficulty: %1  ·  adjusted XP %2 (raw %3 × %4%)</source>
            <translation>Dificultad: %1  ·  PX ajustados %2 (base %3 × %4%)</translation>
        </message>
        <message>
            <source>Easy</source>
            <translation>Fácil</translation>
        </message>
        <message>
            <source>Elvish</source>
            <translation>Élfico</translation>
        </message>
        <message>
            <source>Encounter Balance</source>
            <translation>Equilibrio de encuentros</translation>
        </message>
        <message>
            <source>Enter dice like 3d6+2, 1d20, or 4d6kh3 (keep highest 3).</source>
            <translation>Escribe dados como 3d6+2, 1d20 o 4d6kh3 (quedarse con los 3 más altos).</translation>
        </message>
        <message>
            <source>Fantasy</source>
            <translation>Fantasía</translation>
        </message>
        <message>
            <source>Foe</source>
            <translation>Enemigo</translation>
        </message>
        <message>
            <source>Foe name</source>
            <translation>Nombre del enemigo</translation>
        </message>
        <message>
            <source>Generate</source>
            <translation>Generar</translation>
        </message>
        <message>
            <source>Hard</source>
            <translation>Difícil</translation>
        </message>
        <message>
            <source>Harsh</source>
            <translation>Áspero</translation>
        </message>
        <message>
            <source>Initiative (Run Mode)</source>
            <translation>Iniciativa (modo partida)</translation>
        </message>
        <message>
            <source>Lore Prompts</source>
            <translation>Ideas de trasfondo</translation>
        </message>
        <message>
            <source>Medium</source>
            <translation>Media</translation>
        </message>
        <message>
            <source>Name Generator</source>
            <translation>Generador de nombres</translation>
        </message>
        <message>
            <source>Next ▶</source>
            <translation>Siguiente ▶</translation>
        </message>
        <message>
            <source>Party budget — Easy %5 · Medium %6 · Hard %7 · Deadly %8</source>
            <translation>Presupuesto del grupo: Fácil %5 · Media %6 · Difícil %7 · Mortal %8</translation>
        </message>
        <message>
            <source>Patterns:</source>
            <translation>Patrones:</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
        <message>
            <source>Roll</source>
            <translation>Tirar</translation>
        </message>
        <message>
            <source>Save as Codex Entity</source>
            <translation>Guardar como entidad del códice</translation>
        </message>
        <message>
            <source>Save as Codex Entity…</source>
            <translation>Guardar como entidad del códice…</translation>
        </message>
        <message>
            <source>Suggested treasure: %9 gp</source>
            <translation>Tesoro sugerido: %9 po</translation>
        </message>
        <message>
            <source>Trivial</source>
            <translation>Trivial</translation>
        </message>
        <message>
            <source>Vowels:</source>
            <translation>Vocales:</translation>
        </message>
        <message>
            <source>Words:</source>
            <translation>Palabras:</translation>
        </message>
        <message>
            <source>XP </source>
            <translation>PX </translation>
        </message>
        <message>
            <source>e.g. 3d6+2, 1d20, 4d6kh3</source>
            <translation>p. ej. 3d6+2, 1d20, 4d6kh3</translation>
        </message>
        <message>
            <source>init </source>
            <translation>inic. </translation>
        </message>
        <message>
            <source>level </source>
            <translation>nivel </translation>
        </message>
        <message>
            <source>party </source>
            <translation>grupo </translation>
        </message>
        <message>
            <source>x</source>
            <translation>x</translation>
        </message>
        <message>
            <source>◀ Prev</source>
            <translation>◀ Anterior</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::GoToDateDialog</name>
        <message>
            <source>Date:</source>
            <translation>Fecha:</translation>
        </message>
        <message>
            <source>Go to %1</source>
            <translation>Ir a %1</translation>
        </message>
        <message>
            <source>Go to Date</source>
            <translation>Ir a la fecha</translation>
        </message>
        <message>
            <source>Not a date this calendar can read.</source>
            <translation>No es una fecha que este calendario pueda leer.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::GoalsPanel</name>
        <message>
            <source> words</source>
            <translation> palabras</translation>
        </message>
        <message>
            <source> words/day</source>
            <translation> palabras/día</translation>
        </message>
        <message>
            <source>%1 / %2 words</source>
            <translation>%1 / %2 palabras</translation>
        </message>
        <message>
            <source>%1 / %2 words — reached</source>
            <translation>%1 / %2 palabras: alcanzado</translation>
        </message>
        <message>
            <source>%1 words/day</source>
            <translation>%1 palabras/día</translation>
        </message>
        <message>
            <source>Behind — need %1 words/day</source>
            <translation>Con retraso: necesitas %1 palabras/día</translation>
        </message>
        <message>
            <source>Counting…</source>
            <translation>Contando…</translation>
        </message>
        <message>
            <source>Daily goal</source>
            <translation>Objetivo diario</translation>
        </message>
        <message>
            <source>Deadline</source>
            <translation>Fecha límite</translation>
        </message>
        <message>
            <source>Deadline passed on %1</source>
            <translation>La fecha límite pasó el %1</translation>
        </message>
        <message>
            <source>Estimated finish date at your recent pace, given the manuscript goal.</source>
            <translation>Fecha estimada de finalización a tu ritmo reciente, según el objetivo del manuscrito.</translation>
        </message>
        <message>
            <source>Manuscript</source>
            <translation>Manuscrito</translation>
        </message>
        <message>
            <source>Manuscript goal</source>
            <translation>Objetivo del manuscrito</translation>
        </message>
        <message>
            <source>No daily target</source>
            <translation>Sin objetivo diario</translation>
        </message>
        <message>
            <source>No deadline</source>
            <translation>Sin fecha límite</translation>
        </message>
        <message>
            <source>No manuscript target</source>
            <translation>Sin objetivo de manuscrito</translation>
        </message>
        <message>
            <source>None</source>
            <translation>Ninguno</translation>
        </message>
        <message>
            <source>Not enough recent writing</source>
            <translation>No hay suficiente escritura reciente</translation>
        </message>
        <message>
            <source>On track for %1</source>
            <translation>En camino para el %1</translation>
        </message>
        <message>
            <source>Progress</source>
            <translation>Progreso</translation>
        </message>
        <message>
            <source>Projected finish</source>
            <translation>Finalización prevista</translation>
        </message>
        <message>
            <source>Recent pace</source>
            <translation>Ritmo reciente</translation>
        </message>
        <message>
            <source>Set a manuscript target</source>
            <translation>Fija un objetivo para el manuscrito</translation>
        </message>
        <message>
            <source>Target reached</source>
            <translation>Objetivo alcanzado</translation>
        </message>
        <message>
            <source>Targets</source>
            <translation>Objetivos</translation>
        </message>
        <message>
            <source>The date you want to finish the manuscript by.</source>
            <translation>La fecha en la que quieres terminar el manuscrito.</translation>
        </message>
        <message>
            <source>Today</source>
            <translation>Hoy</translation>
        </message>
        <message>
            <source>Total word count you are aiming for (0 = no manuscript goal).</source>
            <translation>Número total de palabras al que aspiras (0 = sin objetivo de manuscrito).</translation>
        </message>
        <message>
            <source>Track a target completion date and whether you are on pace to meet it.</source>
            <translation>Sigue una fecha objetivo de finalización y si llevas el ritmo para cumplirla.</translation>
        </message>
        <message>
            <source>Whether your recent pace is on track to hit the deadline.</source>
            <translation>Si tu ritmo reciente te permite llegar a la fecha límite.</translation>
        </message>
        <message>
            <source>Words you aim to write each day (0 = no daily goal).</source>
            <translation>Palabras que quieres escribir cada día (0 = sin objetivo diario).</translation>
        </message>
        <message>
            <source>Your average words per day over recent writing sessions.</source>
            <translation>Tu media de palabras al día en las sesiones de escritura recientes.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::GuidedTour</name>
        <message>
            <source>%1 of %2</source>
            <translation>%1 de %2</translation>
        </message>
        <message>
            <source>Back</source>
            <translation>Atrás</translation>
        </message>
        <message>
            <source>Finish</source>
            <translation>Terminar</translation>
        </message>
        <message>
            <source>Next</source>
            <translation>Siguiente</translation>
        </message>
        <message>
            <source>Skip</source>
            <translation>Omitir</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ImportExportController</name>
        <message>
            <source>&amp;Health Report…</source>
            <translation>&amp;Informe de salud…</translation>
        </message>
        <message>
            <source>&amp;Manuscript…</source>
            <translation>&amp;Manuscrito…</translation>
        </message>
        <message>
            <source>&amp;Manuskript…</source>
            <translation>&amp;Manuskript…</translation>
        </message>
        <message>
            <source>&amp;Notion Export…</source>
            <translation>Exportación de &amp;Notion…</translation>
        </message>
        <message>
            <source>&amp;Obsidian Vault…</source>
            <translation>Bóveda de &amp;Obsidian…</translation>
        </message>
        <message>
            <source>&amp;Plain Text…</source>
            <translation>&amp;Texto sin formato…</translation>
        </message>
        <message>
            <source>&amp;Screenplay…</source>
            <translation>&amp;Guion…</translation>
        </message>
        <message>
            <source>&amp;Website…</source>
            <translation>&amp;Sitio web…</translation>
        </message>
        <message>
            <source>&amp;Word Document…</source>
            <translation>Documento de &amp;Word…</translation>
        </message>
        <message>
            <source>&amp;yWriter…</source>
            <translation>&amp;yWriter…</translation>
        </message>
        <message>
            <source>Choose a folder for the exported website</source>
            <translation>Elige una carpeta para el sitio web exportado</translation>
        </message>
        <message>
            <source>Compile the manuscript to Markdown or HTML, optionally for one audience</source>
            <translation>Compila el manuscrito en Markdown o HTML, si quieres para un público concreto</translation>
        </message>
        <message>
            <source>Could not import '%1': %2.</source>
            <translation>No se pudo importar «%1»: %2.</translation>
        </message>
        <message>
            <source>Could not import '%1': it is not a readable Final Draft script (%2).</source>
            <translation>No se pudo importar «%1»: no es un guion de Final Draft legible (%2).</translation>
        </message>
        <message>
            <source>Could not write the selected file.</source>
            <translation>No se pudo escribir el archivo seleccionado.</translation>
        </message>
        <message>
            <source>EPUB e-book (*.epub)</source>
            <translation>Libro electrónico EPUB (*.epub)</translation>
        </message>
        <message>
            <source>Everyone (full site)</source>
            <translation>Todos (sitio completo)</translation>
        </message>
        <message>
            <source>Export Health Report</source>
            <translation>Exportar informe de salud</translation>
        </message>
        <message>
            <source>Export Manuscript</source>
            <translation>Exportar manuscrito</translation>
        </message>
        <message>
            <source>Export Manuscript Health Report</source>
            <translation>Exportar informe de salud del manuscrito</translation>
        </message>
        <message>
            <source>Export Screenplay</source>
            <translation>Exportar guion</translation>
        </message>
        <message>
            <source>Export Website</source>
            <translation>Exportar sitio web</translation>
        </message>
        <message>
            <source>Export a manuscript-health report — statistics, readability, dialogue balance, point-of-view balance, style issues, and world coverage — as Markdown or HTML</source>
            <translation>Exporta un informe de salud del manuscrito (estadísticas, legibilidad, equilibrio de diálogo, equilibrio de puntos de vista, problemas de estilo y cobertura del mundo) en Markdown o HTML</translation>
        </message>
        <message>
            <source>Export for:</source>
            <translation>Exportar para:</translation>
        </message>
        <message>
            <source>Export the current screenplay as Fountain or Final Draft (.fdx)</source>
            <translation>Exporta el guion actual como Fountain o Final Draft (.fdx)</translation>
        </message>
        <message>
            <source>Exported manuscript health report to %1</source>
            <translation>Informe de salud del manuscrito exportado a %1</translation>
        </message>
        <message>
            <source>Exported manuscript to %1</source>
            <translation>Manuscrito exportado a %1</translation>
        </message>
        <message>
            <source>Exported screenplay to %1</source>
            <translation>Guion exportado a %1</translation>
        </message>
        <message>
            <source>Exported website (%1 pages, %2 images) to %3</source>
            <translation>Sitio web exportado (%1 páginas, %2 imágenes) a %3</translation>
        </message>
        <message>
            <source>Generate a browsable static website of the manuscript and world bible</source>
            <translation>Genera un sitio web estático navegable con el manuscrito y la biblia del mundo</translation>
        </message>
        <message>
            <source>HTML (*.html)</source>
            <translation>HTML (*.html)</translation>
        </message>
        <message>
            <source>Import Manuskript</source>
            <translation>Importar Manuskript</translation>
        </message>
        <message>
            <source>Import Manuskript Project</source>
            <translation>Importar proyecto de Manuskript</translation>
        </message>
        <message>
            <source>Import Notion Export</source>
            <translation>Importar exportación de Notion</translation>
        </message>
        <message>
            <source>Import Notion export</source>
            <translation>Importar exportación de Notion</translation>
        </message>
        <message>
            <source>Import Obsidian Vault</source>
            <translation>Importar bóveda de Obsidian</translation>
        </message>
        <message>
            <source>Import Obsidian vault</source>
            <translation>Importar bóveda de Obsidian</translation>
        </message>
        <message>
            <source>Import Plain Text</source>
            <translation>Importar texto sin formato</translation>
        </message>
        <message>
            <source>Import Screenplay</source>
            <translation>Importar guion</translation>
        </message>
        <message>
            <source>Import Scrivener</source>
            <translation>Importar Scrivener</translation>
        </message>
        <message>
            <source>Import Scrivener Project</source>
            <translation>Importar proyecto de Scrivener</translation>
        </message>
        <message>
            <source>Import Word Document</source>
            <translation>Importar documento de Word</translation>
        </message>
        <message>
            <source>Import Word document</source>
            <translation>Importar documento de Word</translation>
        </message>
        <message>
            <source>Import a .txt file as prose, split into scenes on scene-break lines</source>
            <translation>Importa un archivo .txt como prosa, dividido en escenas en las líneas de separación</translation>
        </message>
        <message>
            <source>Import a Fountain (.fountain) or Final Draft (.fdx) script</source>
            <translation>Importa un guion de Fountain (.fountain) o Final Draft (.fdx)</translation>
        </message>
        <message>
            <source>Import a Manuskript project folder: outline, characters, and world</source>
            <translation>Importa una carpeta de proyecto de Manuskript: esquema, personajes y mundo</translation>
        </message>
        <message>
            <source>Import a Notion “Export → Markdown &amp; CSV” folder, preserving pages and folders</source>
            <translation>Importa una carpeta «Export → Markdown &amp; CSV» de Notion, conservando páginas y carpetas</translation>
        </message>
        <message>
            <source>Import a Scrivener project (.scriv folder), preserving folders and scenes</source>
            <translation>Importa un proyecto de Scrivener (carpeta .scriv), conservando carpetas y escenas</translation>
        </message>
        <message>
            <source>Import a Word document (.docx), splitting on its headings into sections</source>
            <translation>Importa un documento de Word (.docx), dividido en secciones por sus títulos</translation>
        </message>
        <message>
            <source>Import a folder of Markdown notes, preserving folders and [[wikilinks]]</source>
            <translation>Importa una carpeta de notas en Markdown, conservando carpetas y [[wikienlaces]]</translation>
        </message>
        <message>
            <source>Import a yWriter project (.yw7/.yw6), preserving chapters and scenes</source>
            <translation>Importa un proyecto de yWriter (.yw7/.yw6), conservando capítulos y escenas</translation>
        </message>
        <message>
            <source>Import plain text</source>
            <translation>Importar texto sin formato</translation>
        </message>
        <message>
            <source>Import yWriter</source>
            <translation>Importar yWriter</translation>
        </message>
        <message numerus="yes">
            <source>Imported %n chapter(s) and scene(s).</source>
            <translation>
                <numerusform>Se importó %n capítulo o escena.</numerusform>
                <numerusform>Se importaron %n capítulos y escenas.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n document(s) from Scrivener.</source>
            <translation>
                <numerusform>Se importó %n documento de Scrivener.</numerusform>
                <numerusform>Se importaron %n documentos de Scrivener.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n item(s) from Manuskript.</source>
            <translation>
                <numerusform>Se importó %n elemento de Manuskript.</numerusform>
                <numerusform>Se importaron %n elementos de Manuskript.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n note(s) and folder(s).</source>
            <translation>
                <numerusform>Se importó %n nota o carpeta.</numerusform>
                <numerusform>Se importaron %n notas y carpetas.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n page(s) and folder(s).</source>
            <translation>
                <numerusform>Se importó %n página o carpeta.</numerusform>
                <numerusform>Se importaron %n páginas y carpetas.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n scene(s).</source>
            <translation>
                <numerusform>Se importó %n escena.</numerusform>
                <numerusform>Se importaron %n escenas.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Imported %n section(s) from the Word document.</source>
            <translation>
                <numerusform>Se importó %n sección del documento de Word.</numerusform>
                <numerusform>Se importaron %n secciones del documento de Word.</numerusform>
            </translation>
        </message>
        <message>
            <source>Imported a document.</source>
            <translation>Se importó un documento.</translation>
        </message>
        <message numerus="yes">
            <source>Left out %n document(s) whose parent does not exist: %1.</source>
            <translation>
                <numerusform>Se omitió %n documento cuyo padre no existe: %1.</numerusform>
                <numerusform>Se omitieron %n documentos cuyo padre no existe: %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Left out %n document(s) whose parent links loop back to them: %1.</source>
            <translation>
                <numerusform>Se omitió %n documento cuyos enlaces de padre vuelven a él: %1.</numerusform>
                <numerusform>Se omitieron %n documentos cuyos enlaces de padre vuelven a ellos: %1.</numerusform>
            </translation>
        </message>
        <message>
            <source>Manuscript Health Report</source>
            <translation>Informe de salud del manuscrito</translation>
        </message>
        <message>
            <source>Manuskript project (*.msk MANUSKRIPT);;All files (*)</source>
            <translation>Proyecto de Manuskript (*.msk MANUSKRIPT);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>Markdown (*.md)</source>
            <translation>Markdown (*.md)</translation>
        </message>
        <message>
            <source>Markdown (*.md);;HTML (*.html)</source>
            <translation>Markdown (*.md);;HTML (*.html)</translation>
        </message>
        <message>
            <source>No Markdown (.md) notes were found in that folder.</source>
            <translation>No se encontraron notas de Markdown (.md) en esa carpeta.</translation>
        </message>
        <message>
            <source>No Markdown (.md) pages were found in that folder.</source>
            <translation>No se encontraron páginas de Markdown (.md) en esa carpeta.</translation>
        </message>
        <message>
            <source>No Scrivener binder (.scrivx) was found in that folder, or it was empty.</source>
            <translation>No se encontró un archivador de Scrivener (.scrivx) en esa carpeta, o estaba vacío.</translation>
        </message>
        <message>
            <source>Nothing could be imported from '%1'.</source>
            <translation>No se pudo importar nada de «%1».</translation>
        </message>
        <message>
            <source>PDF Document (*.pdf);;Fountain (*.fountain);;Final Draft (*.fdx)</source>
            <translation>Documento PDF (*.pdf);;Fountain (*.fountain);;Final Draft (*.fdx)</translation>
        </message>
        <message>
            <source>PDF document (*.pdf)</source>
            <translation>Documento PDF (*.pdf)</translation>
        </message>
        <message>
            <source>Rich Text Format (*.rtf)</source>
            <translation>Formato de texto enriquecido (*.rtf)</translation>
        </message>
        <message>
            <source>Sc&amp;rivener…</source>
            <translation>Sc&amp;rivener…</translation>
        </message>
        <message>
            <source>Screenplay files (*.fountain *.spmd *.fdx);;Fountain (*.fountain *.spmd);;Final Draft (*.fdx);;All files (*)</source>
            <translation>Archivos de guion (*.fountain *.spmd *.fdx);;Fountain (*.fountain *.spmd);;Final Draft (*.fdx);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>Text files (*.txt *.text);;All files (*)</source>
            <translation>Archivos de texto (*.txt *.text);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>That file is a Manuskript project in the older single-file format, which cannot be imported. Open it in a current Manuskript and save it to convert it.</source>
            <translation>Ese archivo es un proyecto de Manuskript en el formato antiguo de archivo único, que no se puede importar. Ábralo en una versión actual de Manuskript y guárdelo para convertirlo.</translation>
        </message>
        <message>
            <source>That file is not a Manuskript project (no MANUSKRIPT entry).</source>
            <translation>Ese archivo no es un proyecto de Manuskript (no tiene la entrada MANUSKRIPT).</translation>
        </message>
        <message>
            <source>That folder is not a Manuskript project (no MANUSKRIPT file).</source>
            <translation>Esa carpeta no es un proyecto de Manuskript (no tiene archivo MANUSKRIPT).</translation>
        </message>
        <message>
            <source>The Final Draft script '%1' is damaged (%2); what came after that place was not imported.</source>
            <translation>El guion de Final Draft «%1» está dañado (%2); lo que venía después de ese punto no se importó.</translation>
        </message>
        <message>
            <source>The folder “%1” is not empty and holds no earlier website export; the website's pages would be written among its files, replacing any of the same name.

Write the website there anyway?</source>
            <translation>La carpeta «%1» no está vacía y no contiene ninguna exportación web anterior; las páginas del sitio se escribirían entre sus archivos y reemplazarían las que tengan el mismo nombre.

¿Escribir el sitio web ahí de todos modos?</translation>
        </message>
        <message numerus="yes">
            <source>The manuscript was exported, but %n of its pictures could not be written beside it.</source>
            <translation>
                <numerusform>El manuscrito se exportó, pero %n de sus imágenes no se pudo escribir junto a él.</numerusform>
                <numerusform>El manuscrito se exportó, pero %n de sus imágenes no se pudieron escribir junto a él.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>The manuscript's pictures would replace %n file(s) beside it that hold something else, such as “%1”.

Replace them?</source>
            <translation>
                <numerusform>Las imágenes del manuscrito sustituirían %n archivo junto a él que contiene otra cosa, como «%1».

¿Sustituirlo?</numerusform>
                <numerusform>Las imágenes del manuscrito sustituirían %n archivos junto a él que contienen otra cosa, como «%1».

¿Sustituirlos?</numerusform>
            </translation>
        </message>
        <message>
            <source>There is nothing to export for that selection yet.</source>
            <translation>Todavía no hay nada que exportar para esa selección.</translation>
        </message>
        <message>
            <source>Word document (*.docx)</source>
            <translation>Documento de Word (*.docx)</translation>
        </message>
        <message>
            <source>Word documents (*.docx);;All files (*)</source>
            <translation>Documentos de Word (*.docx);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>yWriter projects (*.yw7 *.yw6);;All files (*)</source>
            <translation>Proyectos de yWriter (*.yw7 *.yw6);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>“%1”</source>
            <translation>«%1»</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::KanbanBoard</name>
        <message>
            <source>%1  (%2)</source>
            <translation>%1  (%2)</translation>
        </message>
        <message>
            <source>Add card…</source>
            <translation>Añadir tarjeta…</translation>
        </message>
        <message>
            <source>Board:</source>
            <translation>Tablero:</translation>
        </message>
        <message>
            <source>Card title:</source>
            <translation>Título de la tarjeta:</translation>
        </message>
        <message>
            <source>Choose which task board to show</source>
            <translation>Elige qué tablero de tareas se muestra</translation>
        </message>
        <message>
            <source>Delete Task</source>
            <translation>Eliminar tarea</translation>
        </message>
        <message>
            <source>Delete the task "%1"?</source>
            <translation>¿Eliminar la tarea «%1»?</translation>
        </message>
        <message>
            <source>Drag to reorder or move between columns; double-click or right-click a card to edit</source>
            <translation>Arrastra para reordenar o mover entre columnas; doble clic o clic derecho en una tarjeta para editarla</translation>
        </message>
        <message>
            <source>Due %1</source>
            <translation>Vence el %1</translation>
        </message>
        <message>
            <source>Edit Task…</source>
            <translation>Editar tarea…</translation>
        </message>
        <message>
            <source>Move to</source>
            <translation>Mover a</translation>
        </message>
        <message>
            <source>New Card</source>
            <translation>Nueva tarjeta</translation>
        </message>
        <message>
            <source>New Card…</source>
            <translation>Nueva tarjeta…</translation>
        </message>
        <message>
            <source>Type a title and press Enter to add a card</source>
            <translation>Escribe un título y pulsa Intro para añadir una tarjeta</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::LanguageDialog</name>
        <message>
            <source>Add Word</source>
            <translation>Añadir palabra</translation>
        </message>
        <message>
            <source>Conlang → Gloss</source>
            <translation>Lengua inventada → glosa</translation>
        </message>
        <message>
            <source>Consonants:</source>
            <translation>Consonantes:</translation>
        </message>
        <message>
            <source>Generate Words → Lexicon</source>
            <translation>Generar palabras → léxico</translation>
        </message>
        <message>
            <source>Generate:</source>
            <translation>Generar:</translation>
        </message>
        <message>
            <source>Gloss</source>
            <translation>Glosa</translation>
        </message>
        <message>
            <source>Gloss → Conlang</source>
            <translation>Glosa → lengua inventada</translation>
        </message>
        <message>
            <source>Grammar</source>
            <translation>Gramática</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Idioma</translation>
        </message>
        <message>
            <source>Lexicon</source>
            <translation>Léxico</translation>
        </message>
        <message>
            <source>Max syllables:</source>
            <translation>Máx. sílabas:</translation>
        </message>
        <message>
            <source>Min syllables:</source>
            <translation>Mín. sílabas:</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Nombre:</translation>
        </message>
        <message>
            <source>Notes</source>
            <translation>Notas</translation>
        </message>
        <message>
            <source>Part of Speech</source>
            <translation>Categoría gramatical</translation>
        </message>
        <message>
            <source>Patterns (C/V):</source>
            <translation>Patrones (C/V):</translation>
        </message>
        <message>
            <source>Phonology</source>
            <translation>Fonología</translation>
        </message>
        <message>
            <source>Remove Word</source>
            <translation>Quitar palabra</translation>
        </message>
        <message>
            <source>Translate</source>
            <translation>Traducir</translation>
        </message>
        <message>
            <source>Type a passage to translate…</source>
            <translation>Escribe un pasaje para traducir…</translation>
        </message>
        <message>
            <source>Vowels:</source>
            <translation>Vocales:</translation>
        </message>
        <message>
            <source>Word</source>
            <translation>Palabra</translation>
        </message>
        <message>
            <source>Word order, cases, tenses, plurals, honorifics…</source>
            <translation>Orden de palabras, casos, tiempos, plurales, tratamientos…</translation>
        </message>
        <message>
            <source>[Not in lexicon: %1]</source>
            <translation>[No está en el léxico: %1]</translation>
        </message>
        <message>
            <source>e.g. High Elvish</source>
            <translation>p. ej. Alto élfico</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::LanguagesPanel</name>
        <message>
            <source>  —  %1 words</source>
            <translation>  —  %1 palabras</translation>
        </message>
        <message>
            <source>(unnamed)</source>
            <translation>(sin nombre)</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Language</source>
            <translation>Eliminar idioma</translation>
        </message>
        <message>
            <source>Delete this language? This cannot be redone across a reload.</source>
            <translation>¿Eliminar este idioma? No se podrá rehacer tras recargar.</translation>
        </message>
        <message>
            <source>Edit…</source>
            <translation>Editar…</translation>
        </message>
        <message>
            <source>New Language</source>
            <translation>Nuevo idioma</translation>
        </message>
        <message>
            <source>New Language…</source>
            <translation>Nuevo idioma…</translation>
        </message>
        <message>
            <source>New Language… — create a constructed language</source>
            <translation>Nuevo idioma…: crea una lengua inventada</translation>
        </message>
        <message>
            <source>No languages yet.</source>
            <translation>Todavía no hay idiomas.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::LayoutController</name>
        <message>
            <source>&amp;Delete Perspective…</source>
            <translation>&amp;Eliminar perspectiva…</translation>
        </message>
        <message>
            <source>&amp;Distraction-Free Mode</source>
            <translation>Modo &amp;sin distracciones</translation>
        </message>
        <message>
            <source>&amp;Perspectives</source>
            <translation>&amp;Perspectivas</translation>
        </message>
        <message>
            <source>&amp;Reset Layout</source>
            <translation>&amp;Restablecer disposición</translation>
        </message>
        <message>
            <source>&amp;Save Current Layout As…</source>
            <translation>&amp;Guardar disposición actual como…</translation>
        </message>
        <message>
            <source>Delete Perspective</source>
            <translation>Eliminar perspectiva</translation>
        </message>
        <message>
            <source>Hide everything but the editor and go full-screen (F11; Esc to exit)</source>
            <translation>Oculta todo salvo el editor y pasa a pantalla completa (F11; Esc para salir)</translation>
        </message>
        <message>
            <source>Perspective name:</source>
            <translation>Nombre de la perspectiva:</translation>
        </message>
        <message>
            <source>Perspective:</source>
            <translation>Perspectiva:</translation>
        </message>
        <message>
            <source>Reopen every panel that is currently closed</source>
            <translation>Vuelve a abrir todos los paneles que están cerrados</translation>
        </message>
        <message>
            <source>Restore the default panel arrangement</source>
            <translation>Restaura la disposición predeterminada de los paneles</translation>
        </message>
        <message>
            <source>Save Perspective</source>
            <translation>Guardar perspectiva</translation>
        </message>
        <message>
            <source>Save the current panel arrangement as a named perspective</source>
            <translation>Guarda la disposición actual de los paneles como una perspectiva con nombre</translation>
        </message>
        <message>
            <source>Show &amp;All Panels</source>
            <translation>Mostrar todos &amp;los paneles</translation>
        </message>
        <message>
            <source>Show or hide the %1 panel</source>
            <translation>Muestra u oculta el panel %1</translation>
        </message>
        <message>
            <source>Switch between saved dock-layout perspectives, or save the current one</source>
            <translation>Cambia entre perspectivas de paneles guardadas o guarda la actual</translation>
        </message>
        <message>
            <source>Switch to the "%1" dock layout</source>
            <translation>Cambia a la disposición de paneles «%1»</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::LibrariesDialog</name>
        <message>
            <source>Allow this project to write into the library?</source>
            <translation>¿Permitir que este proyecto escriba en la biblioteca?</translation>
        </message>
        <message>
            <source>Choose No to mount it read-only.</source>
            <translation>Elige No para montarla en solo lectura.</translation>
        </message>
        <message>
            <source>Choose a Library Folder</source>
            <translation>Elige una carpeta de biblioteca</translation>
        </message>
        <message>
            <source>Library name:</source>
            <translation>Nombre de la biblioteca:</translation>
        </message>
        <message>
            <source>Mount Library</source>
            <translation>Montar biblioteca</translation>
        </message>
        <message>
            <source>Mount Library…</source>
            <translation>Montar biblioteca…</translation>
        </message>
        <message>
            <source>Mounted Libraries</source>
            <translation>Bibliotecas montadas</translation>
        </message>
        <message>
            <source>Toggle Read/Write</source>
            <translation>Alternar lectura/escritura</translation>
        </message>
        <message>
            <source>Unmount</source>
            <translation>Desmontar</translation>
        </message>
        <message>
            <source>read-only</source>
            <translation>solo lectura</translation>
        </message>
        <message>
            <source>read/write</source>
            <translation>lectura/escritura</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::LifecycleController</name>
        <message>
            <source>%1 (%2)</source>
            <translation>%1 (%2)</translation>
        </message>
        <message>
            <source>%1; nothing was added.</source>
            <translation>%1; no se añadió nada.</translation>
        </message>
        <message numerus="yes">
            <source>%n more</source>
            <translation>
                <numerusform>%n más</numerusform>
                <numerusform>%n más</numerusform>
            </translation>
        </message>
        <message>
            <source>&amp;Back Up Project Now</source>
            <translation>&amp;Hacer copia de seguridad ahora</translation>
        </message>
        <message>
            <source>&amp;Clear Recent</source>
            <translation>&amp;Borrar recientes</translation>
        </message>
        <message>
            <source>&amp;Open…</source>
            <translation>&amp;Abrir…</translation>
        </message>
        <message>
            <source>&amp;Save</source>
            <translation>&amp;Guardar</translation>
        </message>
        <message>
            <source>Applied content pack ‘%1’ (%2 objects, %3 categories)</source>
            <translation>Paquete de contenido ‘%1’ aplicado (%2 objetos, %3 categorías)</translation>
        </message>
        <message>
            <source>Apply &amp;Content Pack…</source>
            <translation>Aplicar paq&amp;uete de contenido…</translation>
        </message>
        <message>
            <source>Apply Content Pack</source>
            <translation>Aplicar paquete de contenido</translation>
        </message>
        <message>
            <source>Apply “%1”? It adds %2 categories and %3 objects (%4 already present, skipped).</source>
            <translation>¿Aplicar «%1»? Añade %2 categorías y %3 objetos (%4 ya existen y se omiten).</translation>
        </message>
        <message>
            <source>Assistant Busy</source>
            <translation>Asistente ocupado</translation>
        </message>
        <message>
            <source>Autosave failed: %1</source>
            <translation>Falló el guardado automático: %1</translation>
        </message>
        <message>
            <source>Autosaved.</source>
            <translation>Guardado automáticamente.</translation>
        </message>
        <message>
            <source>Back Up Project</source>
            <translation>Copia de seguridad del proyecto</translation>
        </message>
        <message>
            <source>Backed up project to %1</source>
            <translation>Copia de seguridad del proyecto guardada en %1</translation>
        </message>
        <message>
            <source>Backed up project to %1, leaving out %2</source>
            <translation>Copia de seguridad del proyecto guardada en %1, sin %2</translation>
        </message>
        <message>
            <source>Choose a content pack folder</source>
            <translation>Elige una carpeta de paquete de contenido</translation>
        </message>
        <message>
            <source>Could not create a backup of the project.</source>
            <translation>No se pudo crear una copia de seguridad del proyecto.</translation>
        </message>
        <message>
            <source>Could not read a content pack in that folder.</source>
            <translation>No se pudo leer un paquete de contenido en esa carpeta.</translation>
        </message>
        <message>
            <source>Finishing Saving</source>
            <translation>Terminando de guardar</translation>
        </message>
        <message>
            <source>Finishing saving “%1”…
The window closes by itself once it is saved.</source>
            <translation>Terminando de guardar «%1»…
La ventana se cierra sola cuando esté guardado.</translation>
        </message>
        <message>
            <source>Kestrine %1</source>
            <translation>Kestrine %1</translation>
        </message>
        <message>
            <source>Kestrine is already open. Where should “%1” open?</source>
            <translation>Kestrine ya está abierto. ¿Dónde quieres abrir «%1»?</translation>
        </message>
        <message>
            <source>Kestrine project (*.kestrine)</source>
            <translation>Proyecto de Kestrine (*.kestrine)</translation>
        </message>
        <message>
            <source>Mounted &amp;Libraries…</source>
            <translation>&amp;Bibliotecas montadas…</translation>
        </message>
        <message>
            <source>My Story</source>
            <translation>Mi historia</translation>
        </message>
        <message>
            <source>Nothing to add — “%1” is already part of this project.</source>
            <translation>Nada que añadir: «%1» ya forma parte de este proyecto.</translation>
        </message>
        <message>
            <source>Notices from Opening</source>
            <translation>Avisos al abrir</translation>
        </message>
        <message>
            <source>Open &amp;Recent</source>
            <translation>A&amp;brir reciente</translation>
        </message>
        <message>
            <source>Open Failed</source>
            <translation>No se pudo abrir</translation>
        </message>
        <message>
            <source>Open Project</source>
            <translation>Abrir proyecto</translation>
        </message>
        <message>
            <source>Open Project Fol&amp;der…</source>
            <translation>Abrir carpeta de pro&amp;yecto…</translation>
        </message>
        <message>
            <source>Open Project Folder</source>
            <translation>Abrir carpeta de proyecto</translation>
        </message>
        <message>
            <source>Open a project stored as a plain folder of files (for version control and sync workflows)</source>
            <translation>Abre un proyecto guardado como carpeta de archivos (para control de versiones y sincronización)</translation>
        </message>
        <message>
            <source>Open an Kestrine project file (.kestrine)</source>
            <translation>Abre un archivo de proyecto de Kestrine (.kestrine)</translation>
        </message>
        <message>
            <source>Opening “%1”…</source>
            <translation>Abriendo «%1»…</translation>
        </message>
        <message>
            <source>Overlay a content pack's categories and objects onto this project (undoable)</source>
            <translation>Superpone las categorías y objetos de un paquete de contenido en este proyecto (se puede deshacer)</translation>
        </message>
        <message>
            <source>Reopen a recently used project</source>
            <translation>Vuelve a abrir un proyecto usado recientemente</translation>
        </message>
        <message>
            <source>Restored unsaved changes from your last session into %1.</source>
            <translation>Se restauraron en %1 los cambios sin guardar de tu última sesión.</translation>
        </message>
        <message>
            <source>Save &amp;As…</source>
            <translation>Guardar &amp;como…</translation>
        </message>
        <message>
            <source>Save Failed</source>
            <translation>No se pudo guardar</translation>
        </message>
        <message>
            <source>Save Project</source>
            <translation>Guardar proyecto</translation>
        </message>
        <message>
            <source>Save Project As</source>
            <translation>Guardar proyecto como</translation>
        </message>
        <message>
            <source>Save Project as Folder</source>
            <translation>Guardar proyecto como carpeta</translation>
        </message>
        <message>
            <source>Save a timestamped snapshot of the whole project to your backups folder</source>
            <translation>Guarda una instantánea con fecha y hora de todo el proyecto en tu carpeta de copias de seguridad</translation>
        </message>
        <message>
            <source>Save as Fo&amp;lder…</source>
            <translation>Guardar como car&amp;peta…</translation>
        </message>
        <message>
            <source>Save the project as a plain folder of files (for version control and sync workflows)</source>
            <translation>Guarda el proyecto como carpeta de archivos (para control de versiones y sincronización)</translation>
        </message>
        <message>
            <source>Save the project as a single .kestrine file</source>
            <translation>Guarda el proyecto como un único archivo .kestrine</translation>
        </message>
        <message>
            <source>Save the project to a folder before backing it up.</source>
            <translation>Guarda el proyecto en una carpeta antes de hacer una copia de seguridad.</translation>
        </message>
        <message>
            <source>Saved.</source>
            <translation>Guardado.</translation>
        </message>
        <message>
            <source>Saving “%1”…</source>
            <translation>Guardando «%1»…</translation>
        </message>
        <message>
            <source>Saving “%1”… %2%</source>
            <translation>Guardando «%1»… %2%</translation>
        </message>
        <message>
            <source>Saving “%1”… waiting for the backup made at opening to read the project</source>
            <translation>Guardando «%1»… esperando a que la copia de seguridad hecha al abrir lea el proyecto</translation>
        </message>
        <message>
            <source>The assistant is still applying changes. Wait for it to finish (or fail) before closing.</source>
            <translation>El asistente todavía está aplicando cambios. Espera a que termine (o falle) antes de cerrar.</translation>
        </message>
        <message>
            <source>The assistant is still applying changes. Wait for it to finish (or fail) before opening another project.</source>
            <translation>El asistente todavía está aplicando cambios. Espera a que termine (o falle) antes de abrir otro proyecto.</translation>
        </message>
        <message>
            <source>The folder %1 is not empty. Choose an empty folder, or make a new one.</source>
            <translation>La carpeta %1 no está vacía. Elige una carpeta vacía o crea una nueva.</translation>
        </message>
        <message>
            <source>The project could not be found: %1</source>
            <translation>No se encontró el proyecto: %1</translation>
        </message>
        <message>
            <source>The project could not be saved: %1</source>
            <translation>No se pudo guardar el proyecto: %1</translation>
        </message>
        <message>
            <source>This project has unsaved changes. Save them before closing?</source>
            <translation>Este proyecto tiene cambios sin guardar. ¿Guardarlos antes de cerrar?</translation>
        </message>
        <message>
            <source>This project has unsaved changes. Save them before opening another project?</source>
            <translation>Este proyecto tiene cambios sin guardar. ¿Guardarlos antes de abrir otro proyecto?</translation>
        </message>
        <message>
            <source>Unsaved Changes</source>
            <translation>Cambios sin guardar</translation>
        </message>
        <message>
            <source>Your last save of %1 was cut short; it is merged into the file now, with what changed there since.</source>
            <translation>Su último guardado de %1 se interrumpió; ahora está combinado en el archivo, junto con lo que cambió allí desde entonces.</translation>
        </message>
        <message>
            <source>a link that leads out of the project folder</source>
            <translation>un enlace que lleva fuera de la carpeta del proyecto</translation>
        </message>
        <message>
            <source>not a regular file but a pipe, a socket or a device</source>
            <translation>no es un archivo normal, sino una tubería, un socket o un dispositivo</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::LookUpAgain</name>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>“%1” was changed or deleted while the dialog was open; nothing was changed.</source>
            <translation>«%1» se modificó o se eliminó mientras el diálogo estaba abierto; no se ha cambiado nada.</translation>
        </message>
        <message>
            <source>“%1” was deleted while the dialog was open; nothing was changed.</source>
            <translation>«%1» se eliminó mientras el diálogo estaba abierto; no se ha cambiado nada.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MainWindow</name>
        <message>
            <source># Welcome to Kestrine</source>
            <translation># Te damos la bienvenida a Kestrine</translation>
        </message>
        <message>
            <source>## Getting started</source>
            <translation>## Primeros pasos</translation>
        </message>
        <message>
            <source>%1 KB</source>
            <translation>%1 KB</translation>
        </message>
        <message>
            <source>%1 MB</source>
            <translation>%1 MB</translation>
        </message>
        <message>
            <source>%1 minutes</source>
            <translation>%1 minutos</translation>
        </message>
        <message>
            <source>%1 seconds</source>
            <translation>%1 segundos</translation>
        </message>
        <message>
            <source>&amp;AI</source>
            <translation>&amp;IA</translation>
        </message>
        <message>
            <source>&amp;Edit</source>
            <translation>&amp;Editar</translation>
        </message>
        <message>
            <source>&amp;Export</source>
            <translation>&amp;Exportar</translation>
        </message>
        <message>
            <source>&amp;File</source>
            <translation>&amp;Archivo</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>Ay&amp;uda</translation>
        </message>
        <message>
            <source>&amp;Import</source>
            <translation>&amp;Importar</translation>
        </message>
        <message>
            <source>&amp;Windows</source>
            <translation>&amp;Ventanas</translation>
        </message>
        <message>
            <source>- Build categories and entities in the Codex</source>
            <translation>- Crea categorías y entidades en el Códice</translation>
        </message>
        <message>
            <source>- Create documents with New in the Documents panel</source>
            <translation>- Crea documentos con Nuevo en el panel Documentos</translation>
        </message>
        <message>
            <source>- Everything is *undoable* and saves as plain text</source>
            <translation>- Todo se puede *deshacer* y se guarda como texto sin formato</translation>
        </message>
        <message>
            <source>1 minute</source>
            <translation>1 minuto</translation>
        </message>
        <message>
            <source>1 second</source>
            <translation>1 segundo</translation>
        </message>
        <message>
            <source>A newer version of Kestrine is ready to download and install</source>
            <translation>Hay una versión más reciente de Kestrine lista para descargar e instalar</translation>
        </message>
        <message>
            <source>AI Chat</source>
            <translation>Chat con IA</translation>
        </message>
        <message>
            <source>Agenda</source>
            <translation>Agenda</translation>
        </message>
        <message>
            <source>Beat Sheet</source>
            <translation>Hoja de beats</translation>
        </message>
        <message>
            <source>Board</source>
            <translation>Tablero</translation>
        </message>
        <message>
            <source>Canvas</source>
            <translation>Lienzo</translation>
        </message>
        <message>
            <source>Characters</source>
            <translation>Personajes</translation>
        </message>
        <message>
            <source>Charts</source>
            <translation>Gráficos</translation>
        </message>
        <message>
            <source>Check for Updates</source>
            <translation>Buscar actualizaciones</translation>
        </message>
        <message>
            <source>Cities</source>
            <translation>Ciudades</translation>
        </message>
        <message>
            <source>Codex</source>
            <translation>Códice</translation>
        </message>
        <message>
            <source>Comments</source>
            <translation>Comentarios</translation>
        </message>
        <message>
            <source>Conflicts</source>
            <translation>Conflictos</translation>
        </message>
        <message>
            <source>Corkboard</source>
            <translation>Tablero de corcho</translation>
        </message>
        <message>
            <source>Could not reach the update service: %1</source>
            <translation>No se pudo contactar con el servicio de actualizaciones: %1</translation>
        </message>
        <message>
            <source>Document Info</source>
            <translation>Información del documento</translation>
        </message>
        <message>
            <source>Documents</source>
            <translation>Documentos</translation>
        </message>
        <message>
            <source>Downloading Kestrine %1…</source>
            <translation>Descargando Kestrine %1…</translation>
        </message>
        <message>
            <source>Editor</source>
            <translation>Editor</translation>
        </message>
        <message>
            <source>Export the manuscript, screenplay, or a health report</source>
            <translation>Exporta el manuscrito, el guion o un informe de salud</translation>
        </message>
        <message>
            <source>Footnotes</source>
            <translation>Notas al pie</translation>
        </message>
        <message>
            <source>Gallery</source>
            <translation>Galería</translation>
        </message>
        <message>
            <source>Genre Tools</source>
            <translation>Herramientas de género</translation>
        </message>
        <message>
            <source>Goals</source>
            <translation>Objetivos</translation>
        </message>
        <message>
            <source>Import a project or manuscript from another writing tool</source>
            <translation>Importa un proyecto o manuscrito de otra herramienta de escritura</translation>
        </message>
        <message>
            <source>Inspector</source>
            <translation>Inspector</translation>
        </message>
        <message>
            <source>Items</source>
            <translation>Objetos</translation>
        </message>
        <message>
            <source>Kestrine %1</source>
            <translation>Kestrine %1</translation>
        </message>
        <message>
            <source>Kestrine %1 is available (you have %2). Download and install it now? The app will save your work, close, update itself, and reopen.</source>
            <translation>Kestrine %1 está disponible (tienes la %2). ¿Descargarla e instalarla ahora? La aplicación guardará tu trabajo, se cerrará, se actualizará y volverá a abrirse.</translation>
        </message>
        <message>
            <source>Languages</source>
            <translation>Idiomas</translation>
        </message>
        <message>
            <source>Locations</source>
            <translation>Lugares</translation>
        </message>
        <message>
            <source>Main</source>
            <translation>Principal</translation>
        </message>
        <message>
            <source>Maps</source>
            <translation>Mapas</translation>
        </message>
        <message>
            <source>Media</source>
            <translation>Multimedia</translation>
        </message>
        <message>
            <source>Outline</source>
            <translation>Esquema</translation>
        </message>
        <message>
            <source>PDF</source>
            <translation>PDF</translation>
        </message>
        <message>
            <source>POV Balance</source>
            <translation>Equilibrio de PdV</translation>
        </message>
        <message>
            <source>Pacing</source>
            <translation>Ritmo</translation>
        </message>
        <message>
            <source>Pinned</source>
            <translation>Fijados</translation>
        </message>
        <message>
            <source>Plot Threads</source>
            <translation>Tramas</translation>
        </message>
        <message>
            <source>Random Tables</source>
            <translation>Tablas aleatorias</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Listo</translation>
        </message>
        <message>
            <source>Relationships</source>
            <translation>Relaciones</translation>
        </message>
        <message>
            <source>Screenplay</source>
            <translation>Guion</translation>
        </message>
        <message>
            <source>Script Console</source>
            <translation>Consola de scripts</translation>
        </message>
        <message>
            <source>Sources</source>
            <translation>Fuentes</translation>
        </message>
        <message>
            <source>Spreadsheet</source>
            <translation>Hoja de cálculo</translation>
        </message>
        <message>
            <source>Sprint</source>
            <translation>Sprint</translation>
        </message>
        <message>
            <source>Stat Blocks</source>
            <translation>Fichas de estadísticas</translation>
        </message>
        <message>
            <source>Statistics</source>
            <translation>Estadísticas</translation>
        </message>
        <message>
            <source>Style</source>
            <translation>Estilo</translation>
        </message>
        <message>
            <source>Submissions</source>
            <translation>Envíos</translation>
        </message>
        <message>
            <source>Summary</source>
            <translation>Resumen</translation>
        </message>
        <message>
            <source>Tasks</source>
            <translation>Tareas</translation>
        </message>
        <message>
            <source>Tension</source>
            <translation>Tensión</translation>
        </message>
        <message>
            <source>The download failed: %1</source>
            <translation>La descarga falló: %1</translation>
        </message>
        <message>
            <source>The download was cancelled.</source>
            <translation>La descarga se canceló.</translation>
        </message>
        <message>
            <source>The downloaded installer failed its integrity check and was discarded. Nothing was installed.</source>
            <translation>El instalador descargado no superó la comprobación de integridad y se descartó. No se instaló nada.</translation>
        </message>
        <message>
            <source>The installer could not be saved to disk.</source>
            <translation>No se pudo guardar el instalador en el disco.</translation>
        </message>
        <message>
            <source>The update information could not be read.</source>
            <translation>No se pudo leer la información de la actualización.</translation>
        </message>
        <message>
            <source>The update server did not finish within %1; the download was stopped.</source>
            <translation>El servidor de actualizaciones no terminó en %1; se detuvo la descarga.</translation>
        </message>
        <message>
            <source>The update server sent more than %1; the download was stopped.</source>
            <translation>El servidor de actualizaciones envió más de %1; se detuvo la descarga.</translation>
        </message>
        <message>
            <source>This is a **prose document**. Use the Format toolbar for bold and italic, and the Codex panel to build your world.</source>
            <translation>Este es un **documento de prosa**. Usa la barra de Formato para la negrita y la cursiva, y el panel Códice para construir tu mundo.</translation>
        </message>
        <message>
            <source>Timeline</source>
            <translation>Cronología</translation>
        </message>
        <message>
            <source>Update</source>
            <translation>Actualizar</translation>
        </message>
        <message>
            <source>Update Available</source>
            <translation>Actualización disponible</translation>
        </message>
        <message>
            <source>Update available: %1 — Install…</source>
            <translation>Actualización disponible: %1. Instalar…</translation>
        </message>
        <message>
            <source>Welcome</source>
            <translation>Bienvenida</translation>
        </message>
        <message>
            <source>You're up to date — Kestrine %1 is the newest version.</source>
            <translation>Estás al día: Kestrine %1 es la versión más reciente.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageAudiencesDialog</name>
        <message>
            <source>Add Audience</source>
            <translation>Añadir público</translation>
        </message>
        <message>
            <source>Add…</source>
            <translation>Añadir…</translation>
        </message>
        <message>
            <source>Audiences are the readerships you can hide or show content for.</source>
            <translation>Los públicos son los grupos de lectores para los que puedes ocultar o mostrar contenido.</translation>
        </message>
        <message>
            <source>Manage Audiences</source>
            <translation>Gestionar públicos</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Nombre:</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageBookmarksDialog</name>
        <message>
            <source>(unnamed bookmark)</source>
            <translation>(marcador sin nombre)</translation>
        </message>
        <message>
            <source>Bookmarks are the timeline spans you saved to return to. Each one remembers the stretch of time you were looking at; pick one from the Bookmarks menu to jump back to it.</source>
            <translation>Los marcadores son los tramos de la cronología que guardaste para volver a ellos. Cada uno recuerda el periodo que estabas viendo; elige uno en el menú Marcadores para volver a él.</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Manage Bookmarks</source>
            <translation>Gestionar marcadores</translation>
        </message>
        <message>
            <source>Move Down</source>
            <translation>Bajar</translation>
        </message>
        <message>
            <source>Move Up</source>
            <translation>Subir</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nombre</translation>
        </message>
        <message>
            <source>Rename Bookmark</source>
            <translation>Cambiar nombre del marcador</translation>
        </message>
        <message>
            <source>Rename…</source>
            <translation>Cambiar nombre…</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageContinuityRulesDialog</name>
        <message>
            <source>(entity not in project)</source>
            <translation>(la entidad no está en el proyecto)</translation>
        </message>
        <message>
            <source>Add Rule</source>
            <translation>Añadir regla</translation>
        </message>
        <message>
            <source>Assert facts about your world that the timeline validator checks: an entity's field must (or must not) equal a value. Leave “From year” blank to check the field's current value, or set it to check the value as of that story year. Violations appear in the Conflicts dock.</source>
            <translation>Afirma hechos de tu mundo que el validador de la cronología comprueba: el campo de una entidad debe (o no debe) tener un valor. Deja «Desde el año» vacío para comprobar el valor actual del campo, o indícalo para comprobar el valor a partir de ese año de la historia. Las infracciones aparecen en el panel Conflictos.</translation>
        </message>
        <message>
            <source>Continuity Rules</source>
            <translation>Reglas de continuidad</translation>
        </message>
        <message>
            <source>Entity</source>
            <translation>Entidad</translation>
        </message>
        <message>
            <source>Field</source>
            <translation>Campo</translation>
        </message>
        <message>
            <source>From year</source>
            <translation>Desde el año</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nombre</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
        <message>
            <source>Requirement</source>
            <translation>Condición</translation>
        </message>
        <message>
            <source>Value</source>
            <translation>Valor</translation>
        </message>
        <message>
            <source>must be</source>
            <translation>debe ser</translation>
        </message>
        <message>
            <source>must not be</source>
            <translation>no debe ser</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageEntityTemplatesDialog</name>
        <message numerus="yes">
            <source>%1 — %2, %n field(s)</source>
            <translation>
                <numerusform>%1 — %2, %n campo</numerusform>
                <numerusform>%1 — %2, %n campos</numerusform>
            </translation>
        </message>
        <message>
            <source>(any category)</source>
            <translation>(cualquier categoría)</translation>
        </message>
        <message>
            <source>(unknown category)</source>
            <translation>(categoría desconocida)</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Entity templates are reusable presets. Create one with "Save Entity as Template…".</source>
            <translation>Las plantillas de entidad son modelos reutilizables. Crea una con «Guardar entidad como plantilla…».</translation>
        </message>
        <message>
            <source>Manage Entity Templates</source>
            <translation>Gestionar plantillas de entidad</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Nombre:</translation>
        </message>
        <message>
            <source>Rename Template</source>
            <translation>Cambiar nombre de la plantilla</translation>
        </message>
        <message>
            <source>Rename…</source>
            <translation>Cambiar nombre…</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageReckoningsDialog</name>
        <message>
            <source>(unnamed reckoning)</source>
            <translation>(cómputo sin nombre)</translation>
        </message>
        <message>
            <source>A reckoning dates the same instants from a different epoch and era, so the timeline can show "Year 12 of the Republic" where the primary calendar shows "1270".</source>
            <translation>Un cómputo fecha los mismos instantes desde otro origen y otra era, de modo que la cronología puede mostrar «Año 12 de la República» donde el calendario principal muestra «1270».</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Añadir</translation>
        </message>
        <message>
            <source>Epoch (primary year)</source>
            <translation>Origen (año principal)</translation>
        </message>
        <message>
            <source>Era</source>
            <translation>Era</translation>
        </message>
        <message>
            <source>Manage Reckonings</source>
            <translation>Gestionar cómputos</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nombre</translation>
        </message>
        <message>
            <source>New reckoning</source>
            <translation>Nuevo cómputo</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
        <message>
            <source>The year in the primary calendar at which this reckoning's own year 1 begins.</source>
            <translation>El año del calendario principal en que empieza el año 1 de este cómputo.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageTimelineErasDialog</name>
        <message>
            <source>Add Era</source>
            <translation>Añadir era</translation>
        </message>
        <message>
            <source>Colour (#RRGGBB)</source>
            <translation>Color (#RRGGBB)</translation>
        </message>
        <message>
            <source>End year</source>
            <translation>Año final</translation>
        </message>
        <message>
            <source>Manage Eras</source>
            <translation>Gestionar eras</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nombre</translation>
        </message>
        <message>
            <source>Named background bands for stretches of story time — the Third Age, the Occupation.</source>
            <translation>Bandas de fondo con nombre para periodos de la historia: la Tercera Edad, la Ocupación.</translation>
        </message>
        <message>
            <source>New Era</source>
            <translation>Nueva era</translation>
        </message>
        <message>
            <source>Remove Selected</source>
            <translation>Quitar selección</translation>
        </message>
        <message>
            <source>Start year</source>
            <translation>Año inicial</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageTimelineMarkersDialog</name>
        <message>
            <source>Add Marker</source>
            <translation>Añadir marca</translation>
        </message>
        <message>
            <source>Labelled vertical lines for pinned instants — the story's present, a deadline, an event.</source>
            <translation>Líneas verticales con etiqueta para instantes fijos: el presente de la historia, un plazo, un evento.</translation>
        </message>
        <message>
            <source>Manage Markers</source>
            <translation>Gestionar marcas</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nombre</translation>
        </message>
        <message>
            <source>New Marker</source>
            <translation>Nueva marca</translation>
        </message>
        <message>
            <source>Now</source>
            <translation>Ahora</translation>
        </message>
        <message>
            <source>Remove Selected</source>
            <translation>Quitar selección</translation>
        </message>
        <message>
            <source>Year</source>
            <translation>Año</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageTimelineViewPresetsDialog</name>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Manage Timeline Presets</source>
            <translation>Gestionar vistas guardadas de la cronología</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Nombre:</translation>
        </message>
        <message>
            <source>Rename Preset</source>
            <translation>Cambiar nombre de la vista</translation>
        </message>
        <message>
            <source>Rename…</source>
            <translation>Cambiar nombre…</translation>
        </message>
        <message>
            <source>Your saved timeline presets. Create one with "Save Current View as Preset…". The built-in presets are always available and are not listed here.</source>
            <translation>Tus vistas guardadas de la cronología. Crea una con «Guardar la vista actual como predefinida…». Las vistas integradas están siempre disponibles y no aparecen aquí.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ManageTimelinesDialog</name>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Timeline</source>
            <translation>Eliminar cronología</translation>
        </message>
        <message>
            <source>Delete the timeline "%1" and all its events?</source>
            <translation>¿Eliminar la cronología «%1» y todos sus eventos?</translation>
        </message>
        <message>
            <source>Delete the timeline "%1"?</source>
            <translation>¿Eliminar la cronología «%1»?</translation>
        </message>
        <message>
            <source>Delete timeline</source>
            <translation>Eliminar cronología</translation>
        </message>
        <message>
            <source>Manage Timelines</source>
            <translation>Gestionar cronologías</translation>
        </message>
        <message>
            <source>Rename Timeline</source>
            <translation>Cambiar nombre de la cronología</translation>
        </message>
        <message>
            <source>Rename or delete a timeline. Create one from the Timeline dock ("+ Timeline").</source>
            <translation>Cambia el nombre de una cronología o elimínala. Crea una desde el panel Cronología («+ Cronología»).</translation>
        </message>
        <message>
            <source>Rename…</source>
            <translation>Cambiar nombre…</translation>
        </message>
        <message>
            <source>Title:</source>
            <translation>Título:</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MapPanel</name>
        <message>
            <source>(No layer)</source>
            <translation>(Sin capa)</translation>
        </message>
        <message>
            <source>(unlabelled)</source>
            <translation>(sin etiqueta)</translation>
        </message>
        <message>
            <source>(unnamed)</source>
            <translation>(sin nombre)</translation>
        </message>
        <message>
            <source>Click points on the map to outline a region</source>
            <translation>Haz clic en puntos del mapa para delimitar una región</translation>
        </message>
        <message>
            <source>Click the map to drop a labelled pin</source>
            <translation>Haz clic en el mapa para poner una chincheta con etiqueta</translation>
        </message>
        <message>
            <source>Click the map to place a token; drag a token to move it</source>
            <translation>Haz clic en el mapa para colocar una ficha; arrástrala para moverla</translation>
        </message>
        <message>
            <source>Colour:</source>
            <translation>Color:</translation>
        </message>
        <message>
            <source>Colour…</source>
            <translation>Color…</translation>
        </message>
        <message>
            <source>Columns:</source>
            <translation>Columnas:</translation>
        </message>
        <message>
            <source>Could not copy the image into the project.</source>
            <translation>No se pudo copiar la imagen en el proyecto.</translation>
        </message>
        <message>
            <source>Could not create the assets folder.</source>
            <translation>No se pudo crear la carpeta de recursos.</translation>
        </message>
        <message>
            <source>Delete Map</source>
            <translation>Eliminar mapa</translation>
        </message>
        <message>
            <source>Delete Pin</source>
            <translation>Eliminar chincheta</translation>
        </message>
        <message>
            <source>Delete Region</source>
            <translation>Eliminar región</translation>
        </message>
        <message>
            <source>Delete Token</source>
            <translation>Eliminar ficha</translation>
        </message>
        <message>
            <source>Delete the current map</source>
            <translation>Elimina el mapa actual</translation>
        </message>
        <message>
            <source>Delete the map "%1"?</source>
            <translation>¿Eliminar el mapa «%1»?</translation>
        </message>
        <message>
            <source>Delete the pin "%1"?</source>
            <translation>¿Eliminar la chincheta «%1»?</translation>
        </message>
        <message>
            <source>Delete the region "%1"?</source>
            <translation>¿Eliminar la región «%1»?</translation>
        </message>
        <message>
            <source>Delete the selected region</source>
            <translation>Elimina la región seleccionada</translation>
        </message>
        <message>
            <source>Delete this token?</source>
            <translation>¿Eliminar esta ficha?</translation>
        </message>
        <message>
            <source>Edit Pin…</source>
            <translation>Editar chincheta…</translation>
        </message>
        <message>
            <source>Edit Region…</source>
            <translation>Editar región…</translation>
        </message>
        <message>
            <source>Edit Token…</source>
            <translation>Editar ficha…</translation>
        </message>
        <message>
            <source>Edit the selected region</source>
            <translation>Edita la región seleccionada</translation>
        </message>
        <message>
            <source>Edit travel speed and routes between locations</source>
            <translation>Edita la velocidad de viaje y las rutas entre lugares</translation>
        </message>
        <message>
            <source>Entity:</source>
            <translation>Entidad:</translation>
        </message>
        <message>
            <source>Grid:</source>
            <translation>Cuadrícula:</translation>
        </message>
        <message>
            <source>Hex</source>
            <translation>Hexagonal</translation>
        </message>
        <message>
            <source>Hide from Players</source>
            <translation>Ocultar a los jugadores</translation>
        </message>
        <message>
            <source>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)</source>
            <translation>Imágenes (*.png *.jpg *.jpeg *.gif *.bmp *.webp)</translation>
        </message>
        <message>
            <source>Label:</source>
            <translation>Etiqueta:</translation>
        </message>
        <message>
            <source>Map Grid</source>
            <translation>Cuadrícula del mapa</translation>
        </message>
        <message>
            <source>Measure distance and travel time between two points (set the map width in Travel… first)</source>
            <translation>Mide la distancia y el tiempo de viaje entre dos puntos (indica antes el ancho del mapa en Viaje…)</translation>
        </message>
        <message>
            <source>New Map</source>
            <translation>Nuevo mapa</translation>
        </message>
        <message>
            <source>New Map — create a map</source>
            <translation>Nuevo mapa: crea un mapa</translation>
        </message>
        <message>
            <source>No layers yet</source>
            <translation>Todavía no hay capas</translation>
        </message>
        <message>
            <source>None</source>
            <translation>Ninguno</translation>
        </message>
        <message>
            <source>Number of grid cells across the map's width</source>
            <translation>Número de casillas a lo ancho del mapa</translation>
        </message>
        <message>
            <source>Open / Go to Link</source>
            <translation>Abrir / ir al enlace</translation>
        </message>
        <message>
            <source>Open Linked Entity</source>
            <translation>Abrir entidad enlazada</translation>
        </message>
        <message>
            <source>Overlay a square or hex battle-map grid</source>
            <translation>Superpone una cuadrícula de combate cuadrada o hexagonal</translation>
        </message>
        <message>
            <source>Rename Map</source>
            <translation>Cambiar nombre del mapa</translation>
        </message>
        <message>
            <source>Rename the current map</source>
            <translation>Cambia el nombre del mapa actual</translation>
        </message>
        <message>
            <source>Reveal to Players</source>
            <translation>Revelar a los jugadores</translation>
        </message>
        <message>
            <source>Save the project first so the base image can be stored in its assets folder.</source>
            <translation>Guarda primero el proyecto para que la imagen base se pueda guardar en su carpeta de recursos.</translation>
        </message>
        <message>
            <source>Set Image</source>
            <translation>Elegir imagen</translation>
        </message>
        <message>
            <source>Set Map Image</source>
            <translation>Elegir imagen del mapa</translation>
        </message>
        <message>
            <source>Set the map's background image</source>
            <translation>Elige la imagen de fondo del mapa</translation>
        </message>
        <message>
            <source>Show only regions revealed to players; right-click a region to reveal or hide it</source>
            <translation>Muestra solo las regiones reveladas a los jugadores; haz clic derecho en una región para revelarla u ocultarla</translation>
        </message>
        <message>
            <source>Show or hide region layers</source>
            <translation>Muestra u oculta capas de regiones</translation>
        </message>
        <message>
            <source>Square</source>
            <translation>Cuadrada</translation>
        </message>
        <message>
            <source>The base image “%1” could not be shown: %2.</source>
            <translation>No se pudo mostrar la imagen base «%1»: %2.</translation>
        </message>
        <message>
            <source>The base image “%1” lies outside the project folder, so it is not shown.</source>
            <translation>La imagen base «%1» está fuera de la carpeta del proyecto, así que no se muestra.</translation>
        </message>
        <message>
            <source>Title:</source>
            <translation>Título:</translation>
        </message>
        <message>
            <source>Token</source>
            <translation>Ficha</translation>
        </message>
        <message>
            <source>Token Colour</source>
            <translation>Color de la ficha</translation>
        </message>
        <message>
            <source>World</source>
            <translation>Mundo</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MapPinDialog</name>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Label:</source>
            <translation>Etiqueta:</translation>
        </message>
        <message>
            <source>Note:</source>
            <translation>Nota:</translation>
        </message>
        <message>
            <source>Pin</source>
            <translation>Chincheta</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MapRegionDialog</name>
        <message>
            <source>(none)</source>
            <translation>(ninguno)</translation>
        </message>
        <message>
            <source>(unnamed)</source>
            <translation>(sin nombre)</translation>
        </message>
        <message>
            <source>Label:</source>
            <translation>Etiqueta:</translation>
        </message>
        <message>
            <source>Layer:</source>
            <translation>Capa:</translation>
        </message>
        <message>
            <source>Location:</source>
            <translation>Lugar:</translation>
        </message>
        <message>
            <source>Region</source>
            <translation>Región</translation>
        </message>
        <message>
            <source>Sub-map:</source>
            <translation>Submapa:</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MapTravelDialog</name>
        <message>
            <source>%1 → %2  (%3 %4)</source>
            <translation>%1 → %2  (%3 %4)</translation>
        </message>
        <message>
            <source>(unknown)</source>
            <translation>(desconocido)</translation>
        </message>
        <message>
            <source>(unnamed)</source>
            <translation>(sin nombre)</translation>
        </message>
        <message>
            <source>Add Route</source>
            <translation>Añadir ruta</translation>
        </message>
        <message>
            <source>Add Route…</source>
            <translation>Añadir ruta…</translation>
        </message>
        <message>
            <source>Distance unit:</source>
            <translation>Unidad de distancia:</translation>
        </message>
        <message>
            <source>Distance:</source>
            <translation>Distancia:</translation>
        </message>
        <message>
            <source>From:</source>
            <translation>Desde:</translation>
        </message>
        <message>
            <source>Map width (distance across image):</source>
            <translation>Ancho del mapa (distancia a lo ancho de la imagen):</translation>
        </message>
        <message>
            <source>Real distance spanning the map image's full width, used by the ruler tool (0 = unset)</source>
            <translation>Distancia real que abarca todo el ancho de la imagen del mapa, usada por la regla (0 = sin definir)</translation>
        </message>
        <message>
            <source>Remove Route</source>
            <translation>Quitar ruta</translation>
        </message>
        <message>
            <source>Routes (distance between two locations):</source>
            <translation>Rutas (distancia entre dos lugares):</translation>
        </message>
        <message>
            <source>To:</source>
            <translation>Hasta:</translation>
        </message>
        <message>
            <source>Travel &amp; Routes</source>
            <translation>Viajes y rutas</translation>
        </message>
        <message>
            <source>Travel speed (units/hour):</source>
            <translation>Velocidad de viaje (unidades/hora):</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MapView</name>
        <message>
            <source>%1 d %2 h</source>
            <translation>%1 d %2 h</translation>
        </message>
        <message>
            <source>%1 h</source>
            <translation>%1 h</translation>
        </message>
        <message>
            <source>Click a start point, then an end point, to measure</source>
            <translation>Haz clic en un punto de inicio y luego en uno final para medir</translation>
        </message>
        <message>
            <source>Click to add points · Enter to finish · Backspace to undo · Esc to cancel</source>
            <translation>Clic para añadir puntos · Intro para terminar · Retroceso para deshacer · Esc para cancelar</translation>
        </message>
        <message>
            <source>No base image.
Use “Set Image…”.</source>
            <translation>No hay imagen base.
Usa «Elegir imagen…».</translation>
        </message>
        <message>
            <source>No map selected.</source>
            <translation>No hay ningún mapa seleccionado.</translation>
        </message>
        <message>
            <source>Set the map width in “Travel…” to measure</source>
            <translation>Indica el ancho del mapa en «Viaje…» para medir</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::McpClientSetupDialog</name>
        <message>
            <source>&amp;Copy Snippet</source>
            <translation>&amp;Copiar fragmento</translation>
        </message>
        <message>
            <source>&lt;path to your project (.kestrine file or folder)&gt;</source>
            <translation>&lt;ruta de tu proyecto (archivo .kestrine o carpeta)&gt;</translation>
        </message>
        <message>
            <source>Claude can then read and change this project directly; every change it makes is saved immediately. If the project is open in Kestrine at the same time, the status bar offers to merge Claude's changes — that is the intended workflow.</source>
            <translation>Así Claude podrá leer y cambiar este proyecto directamente; cada cambio que haga se guarda al momento. Si el proyecto está abierto a la vez en Kestrine, la barra de estado ofrece combinar los cambios de Claude: es la forma de trabajo prevista.</translation>
        </message>
        <message>
            <source>Connect Claude Desktop</source>
            <translation>Conectar Claude Desktop</translation>
        </message>
        <message>
            <source>Copied!</source>
            <translation>¡Copiado!</translation>
        </message>
        <message>
            <source>Use the Claude subscription you already pay for with this project — no API key needed. In Claude Desktop, open Settings ▸ Developer ▸ Edit Config and merge this into claude_desktop_config.json, then restart Claude Desktop:</source>
            <translation>Usa con este proyecto la suscripción de Claude que ya pagas, sin necesidad de clave de API. En Claude Desktop, abre Settings ▸ Developer ▸ Edit Config, combina esto con claude_desktop_config.json y reinicia Claude Desktop:</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MediaGalleryPanel</name>
        <message>
            <source>All types</source>
            <translation>Todos los tipos</translation>
        </message>
        <message>
            <source>Audio</source>
            <translation>Audio</translation>
        </message>
        <message>
            <source>Caption:</source>
            <translation>Pie:</translation>
        </message>
        <message>
            <source>Documents</source>
            <translation>Documentos</translation>
        </message>
        <message>
            <source>Drag an image into your document, or double-click to preview</source>
            <translation>Arrastra una imagen a tu documento o haz doble clic para previsualizarla</translation>
        </message>
        <message>
            <source>Images</source>
            <translation>Imágenes</translation>
        </message>
        <message>
            <source>Import Media</source>
            <translation>Importar multimedia</translation>
        </message>
        <message>
            <source>Import media…</source>
            <translation>Importar multimedia…</translation>
        </message>
        <message>
            <source>Import… — import images, audio, and video into the gallery</source>
            <translation>Importar…: importa imágenes, audio y vídeo en la galería</translation>
        </message>
        <message>
            <source>No media yet. Import images, audio, and video to use across your project.</source>
            <translation>Todavía no hay archivos multimedia. Importa imágenes, audio y vídeo para usarlos en tu proyecto.</translation>
        </message>
        <message>
            <source>Other</source>
            <translation>Otro</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
        <message>
            <source>Rename Media</source>
            <translation>Cambiar nombre del archivo multimedia</translation>
        </message>
        <message>
            <source>Rename…</source>
            <translation>Cambiar nombre…</translation>
        </message>
        <message>
            <source>Save the project first so media can be stored in its assets folder.</source>
            <translation>Guarda primero el proyecto para que los archivos multimedia se puedan guardar en su carpeta de recursos.</translation>
        </message>
        <message>
            <source>Search media…</source>
            <translation>Buscar multimedia…</translation>
        </message>
        <message>
            <source>Show only one kind of media</source>
            <translation>Muestra solo un tipo de archivo multimedia</translation>
        </message>
        <message>
            <source>Video</source>
            <translation>Vídeo</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MediaViewer</name>
        <message>
            <source>Annotation Colour</source>
            <translation>Color de la anotación</translation>
        </message>
        <message>
            <source>Arrow</source>
            <translation>Flecha</translation>
        </message>
        <message>
            <source>Colour</source>
            <translation>Color</translation>
        </message>
        <message>
            <source>Crop</source>
            <translation>Recortar</translation>
        </message>
        <message>
            <source>Ellipse</source>
            <translation>Elipse</translation>
        </message>
        <message>
            <source>No in-app preview for this file.
%1</source>
            <translation>No hay vista previa de este archivo en la aplicación.
%1</translation>
        </message>
        <message>
            <source>Open Externally</source>
            <translation>Abrir externamente</translation>
        </message>
        <message>
            <source>Pause</source>
            <translation>Pausa</translation>
        </message>
        <message>
            <source>Play</source>
            <translation>Reproducir</translation>
        </message>
        <message>
            <source>Rect</source>
            <translation>Rectángulo</translation>
        </message>
        <message>
            <source>Remove the crop and show the whole image</source>
            <translation>Quita el recorte y muestra la imagen completa</translation>
        </message>
        <message>
            <source>Reset Crop</source>
            <translation>Quitar recorte</translation>
        </message>
        <message>
            <source>Select</source>
            <translation>Seleccionar</translation>
        </message>
        <message>
            <source>Select a media item to preview it.</source>
            <translation>Selecciona un archivo multimedia para previsualizarlo.</translation>
        </message>
        <message>
            <source>Text</source>
            <translation>Texto</translation>
        </message>
        <message>
            <source>Text Annotation</source>
            <translation>Anotación de texto</translation>
        </message>
        <message>
            <source>Text:</source>
            <translation>Texto:</translation>
        </message>
        <message>
            <source>The media file could not be found.</source>
            <translation>No se encontró el archivo multimedia.</translation>
        </message>
        <message>
            <source>The media file “%1” lies outside the project folder, so it is not shown.</source>
            <translation>El archivo multimedia «%1» está fuera de la carpeta del proyecto, así que no se muestra.</translation>
        </message>
        <message>
            <source>The picture “%1” could not be shown: %2.</source>
            <translation>No se pudo mostrar la imagen «%1»: %2.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::MergeEntitiesDialog</name>
        <message>
            <source>%1 — %2</source>
            <translation>%1 — %2</translation>
        </message>
        <message numerus="yes">
            <source>%n reference(s) will be updated:</source>
            <translation>
                <numerusform>Se actualizará %n referencia:</numerusform>
                <numerusform>Se actualizarán %n referencias:</numerusform>
            </translation>
        </message>
        <message>
            <source>(unnamed)</source>
            <translation>(sin nombre)</translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>Merge Entity</source>
            <translation>Fusionar entidad</translation>
        </message>
        <message>
            <source>Merge into:</source>
            <translation>Fusionar en:</translation>
        </message>
        <message>
            <source>Nothing else refers to this entity.</source>
            <translation>Nada más hace referencia a esta entidad.</translation>
        </message>
        <message>
            <source>this entity</source>
            <translation>esta entidad</translation>
        </message>
        <message>
            <source>“%1” will be merged into the entity you choose, then deleted. Its references move to that entity.</source>
            <translation>«%1» se fusionará con la entidad que elijas y después se eliminará. Sus referencias pasan a esa entidad.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::NamedTextListDialog</name>
        <message>
            <source>Add…</source>
            <translation>Añadir…</translation>
        </message>
        <message>
            <source>Edit…</source>
            <translation>Editar…</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Nombre:</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::NewProjectDialog</name>
        <message>
            <source>A folder named this already exists here and is not empty.</source>
            <translation>Aquí ya existe una carpeta con este nombre y no está vacía.</translation>
        </message>
        <message>
            <source>A project file named this already exists here.</source>
            <translation>Aquí ya existe un archivo de proyecto con este nombre.</translation>
        </message>
        <message>
            <source>Advanced: store as a plain folder (for version control and file-level sync tools)</source>
            <translation>Avanzado: guardar como carpeta de archivos (para control de versiones y herramientas de sincronización de archivos)</translation>
        </message>
        <message>
            <source>An empty project — add your own chapters, codex and more.</source>
            <translation>Un proyecto vacío: añade tus propios capítulos, el códice y más.</translation>
        </message>
        <message>
            <source>Blank project</source>
            <translation>Proyecto en blanco</translation>
        </message>
        <message>
            <source>Browse…</source>
            <translation>Examinar…</translation>
        </message>
        <message>
            <source>Choose a location</source>
            <translation>Elige una ubicación</translation>
        </message>
        <message>
            <source>Could not create the project file.</source>
            <translation>No se pudo crear el archivo del proyecto.</translation>
        </message>
        <message>
            <source>Could not create the project folder.</source>
            <translation>No se pudo crear la carpeta del proyecto.</translation>
        </message>
        <message>
            <source>Could not create the project from the template.</source>
            <translation>No se pudo crear el proyecto a partir de la plantilla.</translation>
        </message>
        <message>
            <source>Could not create the project in that folder.</source>
            <translation>No se pudo crear el proyecto en esa carpeta.</translation>
        </message>
        <message>
            <source>Could not create the project.</source>
            <translation>No se pudo crear el proyecto.</translation>
        </message>
        <message>
            <source>Enter a name and location to continue.</source>
            <translation>Escribe un nombre y una ubicación para continuar.</translation>
        </message>
        <message>
            <source>Location</source>
            <translation>Ubicación</translation>
        </message>
        <message>
            <source>New Project</source>
            <translation>Nuevo proyecto</translation>
        </message>
        <message>
            <source>Off (recommended): the project is one .kestrine file you can copy, back up, and double-click. On: the project is a folder of plain text files, ideal under Git, Perforce, or a sync client.</source>
            <translation>Desactivado (recomendado): el proyecto es un único archivo .kestrine que puedes copiar, respaldar y abrir con doble clic. Activado: el proyecto es una carpeta de archivos de texto, ideal con Git, Perforce o un cliente de sincronización.</translation>
        </message>
        <message>
            <source>Project name</source>
            <translation>Nombre del proyecto</translation>
        </message>
        <message>
            <source>Start from</source>
            <translation>Empezar desde</translation>
        </message>
        <message>
            <source>Start from this template.</source>
            <translation>Empezar desde esta plantilla.</translation>
        </message>
        <message>
            <source>Will be created at: %1</source>
            <translation>Se creará en: %1</translation>
        </message>
        <message>
            <source>e.g. The Lantern Orchard</source>
            <translation>p. ej. El huerto de los faroles</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ObjectTagsDialog</name>
        <message>
            <source>Add Tag</source>
            <translation>Añadir etiqueta</translation>
        </message>
        <message>
            <source>Add…</source>
            <translation>Añadir…</translation>
        </message>
        <message>
            <source>Free-form labels for organizing and filtering this item.</source>
            <translation>Etiquetas libres para organizar y filtrar este elemento.</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Quitar</translation>
        </message>
        <message>
            <source>Tag:</source>
            <translation>Etiqueta:</translation>
        </message>
        <message>
            <source>Tags</source>
            <translation>Etiquetas</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ObjectVisibilityDialog</name>
        <message>
            <source>%1 (no longer an audience)</source>
            <translation>%1 (ya no es un público)</translation>
        </message>
        <message>
            <source>No audiences are defined yet. Use File ▸ Manage Audiences… to create some, then you can restrict this item to them.</source>
            <translation>Todavía no hay públicos definidos. Usa Archivo ▸ Gestionar públicos… para crear alguno y después podrás restringir este elemento a ellos.</translation>
        </message>
        <message>
            <source>Or make it visible only to:</source>
            <translation>O hazlo visible solo para:</translation>
        </message>
        <message>
            <source>Visibility</source>
            <translation>Visibilidad</translation>
        </message>
        <message>
            <source>Visible to everyone</source>
            <translation>Visible para todos</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::OpenNotices</name>
        <message>
            <source> (“%1”)</source>
            <translation> («%1»)</translation>
        </message>
        <message>
            <source>%1 in the library “%2”</source>
            <translation>%1 en la biblioteca «%2»</translation>
        </message>
        <message>
            <source>%1 was changed outside Kestrine, so the file's version was loaded. Your previous local working state was backed up to: %2</source>
            <translation>%1 se modificó fuera de Kestrine, así que se cargó la versión del archivo. Tu estado de trabajo local anterior se guardó como copia de seguridad en: %2</translation>
        </message>
        <message numerus="yes">
            <source>%n category(ies) have parent links that loop back to them, so the codex shows them at its top level: %1.</source>
            <translation>
                <numerusform>%n categoría tiene enlaces de padre que vuelven a ella, así que el códice la muestra en su nivel superior: %1.</numerusform>
                <numerusform>%n categorías tienen enlaces de padre que vuelven a ellas, así que el códice las muestra en su nivel superior: %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n category(ies) lie deeper than the codex tree shows (more than %1 levels), so they are not in it: %2 and those below.</source>
            <translation>
                <numerusform>%n categoría está a más profundidad de la que muestra el árbol del códice (más de %1 niveles), así que no aparece en él: %2 y las que hay debajo.</numerusform>
                <numerusform>%n categorías están a más profundidad de la que muestra el árbol del códice (más de %1 niveles), así que no aparecen en él: %2 y las que hay debajo.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n document(s) are outside the manuscript tree because their parent does not exist: %1.</source>
            <translation>
                <numerusform>%n documento queda fuera del árbol del manuscrito porque su padre no existe: %1.</numerusform>
                <numerusform>%n documentos quedan fuera del árbol del manuscrito porque su padre no existe: %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n document(s) are outside the manuscript tree because their parent links loop back to them: %1.</source>
            <translation>
                <numerusform>%n documento queda fuera del árbol del manuscrito porque sus enlaces de padre vuelven a él: %1.</numerusform>
                <numerusform>%n documentos quedan fuera del árbol del manuscrito porque sus enlaces de padre vuelven a ellos: %1.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n document(s) lie deeper than the manuscript tree shows (more than %1 levels), so they are not in it: %2 and those below.</source>
            <translation>
                <numerusform>%n documento está a más profundidad de la que muestra el árbol del manuscrito (más de %1 niveles), así que no aparece en él: %2 y los que hay debajo.</numerusform>
                <numerusform>%n documentos están a más profundidad de la que muestra el árbol del manuscrito (más de %1 niveles), así que no aparecen en él: %2 y los que hay debajo.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n more</source>
            <translation>
                <numerusform>%n más</numerusform>
                <numerusform>%n más</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n notice(s) from opening — Show…</source>
            <translation>
                <numerusform>%n aviso al abrir — Mostrar…</numerusform>
                <numerusform>%n avisos al abrir — Mostrar…</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>In the library “%1”, %n document(s) are outside the manuscript tree because their parent does not exist: %2.</source>
            <translation>
                <numerusform>En la biblioteca «%1», %n documento queda fuera del árbol del manuscrito porque su padre no existe: %2.</numerusform>
                <numerusform>En la biblioteca «%1», %n documentos quedan fuera del árbol del manuscrito porque su padre no existe: %2.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>In the library “%1”, %n document(s) are outside the manuscript tree because their parent links loop back to them: %2.</source>
            <translation>
                <numerusform>En la biblioteca «%1», %n documento queda fuera del árbol del manuscrito porque sus enlaces de padre vuelven a él: %2.</numerusform>
                <numerusform>En la biblioteca «%1», %n documentos quedan fuera del árbol del manuscrito porque sus enlaces de padre vuelven a ellos: %2.</numerusform>
            </translation>
        </message>
        <message>
            <source>Passed over %1 in the library “%2”: it is a link that leads out of the library's folder, so it is not read.</source>
            <translation>Se omitió %1 en la biblioteca «%2»: es un enlace que lleva fuera de la carpeta de la biblioteca, así que no se lee.</translation>
        </message>
        <message>
            <source>Passed over %1 in the library “%2”: it is not a regular file but a pipe, a socket or a device.</source>
            <translation>Se omitió %1 en la biblioteca «%2»: no es un archivo normal, sino una tubería, un socket o un dispositivo.</translation>
        </message>
        <message>
            <source>Passed over %1%2: at %3 it is larger than the %4 a project file may be, so it is not opened; it stays on disk as it is.</source>
            <translation>Se omitió %1%2: con %3 supera los %4 que puede ocupar un archivo de proyecto, así que no se abre; queda en el disco tal como está.</translation>
        </message>
        <message>
            <source>Passed over %1: it is a link that leads out of the project folder, so it is not read.</source>
            <translation>Se omitió %1: es un enlace que lleva fuera de la carpeta del proyecto, así que no se lee.</translation>
        </message>
        <message>
            <source>Passed over %1: it is not a regular file but a pipe, a socket or a device.</source>
            <translation>Se omitió %1: no es un archivo normal, sino una tubería, un socket o un dispositivo.</translation>
        </message>
        <message>
            <source>The library “%1” was not loaded: %2.</source>
            <translation>La biblioteca «%1» no se cargó: %2.</translation>
        </message>
        <message>
            <source>“%1”</source>
            <translation>«%1»</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::PacingPanel</name>
        <message>
            <source>%1 — %2 words</source>
            <translation>%1: %2 palabras</translation>
        </message>
        <message>
            <source>Copy All as Text</source>
            <translation>Copiar todo como texto</translation>
        </message>
        <message>
            <source>Copy Scene Info</source>
            <translation>Copiar datos de la escena</translation>
        </message>
        <message>
            <source>Counting…</source>
            <translation>Contando…</translation>
        </message>
        <message>
            <source>Go to Scene</source>
            <translation>Ir a la escena</translation>
        </message>
        <message>
            <source>No documents yet</source>
            <translation>Todavía no hay documentos</translation>
        </message>
        <message>
            <source>Save as Image…</source>
            <translation>Guardar como imagen…</translation>
        </message>
        <message>
            <source>Untitled</source>
            <translation>Sin título</translation>
        </message>
        <message>
            <source>Word count of each scene in reading order (one bar per scene); the dashed line is the average. Hover a bar for its title and length.</source>
            <translation>Número de palabras de cada escena en orden de lectura (una barra por escena); la línea discontinua es la media. Pasa el ratón por una barra para ver su título y su longitud.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::PdfViewerPanel</name>
        <message>
            <source>Capture a quote from this page as a note</source>
            <translation>Captura una cita de esta página como nota</translation>
        </message>
        <message>
            <source>Could not open PDF: %1</source>
            <translation>No se pudo abrir el PDF: %1</translation>
        </message>
        <message>
            <source>Fit width</source>
            <translation>Ajustar al ancho</translation>
        </message>
        <message>
            <source>Next page</source>
            <translation>Página siguiente</translation>
        </message>
        <message>
            <source>No PDF open</source>
            <translation>No hay ningún PDF abierto</translation>
        </message>
        <message>
            <source>Page %1 of %2</source>
            <translation>Página %1 de %2</translation>
        </message>
        <message>
            <source>Previous page</source>
            <translation>Página anterior</translation>
        </message>
        <message>
            <source>Zoom in</source>
            <translation>Ampliar</translation>
        </message>
        <message>
            <source>Zoom out</source>
            <translation>Reducir</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::PersonasDialog</name>
        <message>
            <source>Manage AI Personas</source>
            <translation>Gestionar personajes de IA</translation>
        </message>
        <message>
            <source>Persona</source>
            <translation>Personaje de IA</translation>
        </message>
        <message>
            <source>System prompt:</source>
            <translation>Instrucción del sistema:</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::PinnedPanel</name>
        <message>
            <source>No pinned items.</source>
            <translation>No hay elementos fijados.</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Abrir</translation>
        </message>
        <message>
            <source>Unpin</source>
            <translation>Soltar</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::PlotThreadsPanel</name>
        <message>
            <source>%1  (arc: %2)</source>
            <translation>%1  (arco: %2)</translation>
        </message>
        <message numerus="yes">
            <source>%n untagged scene(s)</source>
            <translation>
                <numerusform>%n escena sin trama</numerusform>
                <numerusform>%n escenas sin trama</numerusform>
            </translation>
        </message>
        <message>
            <source>(none — plain plot line)</source>
            <translation>(ninguno: línea argumental simple)</translation>
        </message>
        <message>
            <source>(unnamed thread)</source>
            <translation>(trama sin nombre)</translation>
        </message>
        <message>
            <source>(unnamed)</source>
            <translation>(sin nombre)</translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>All scenes are on a thread</source>
            <translation>Todas las escenas están en una trama</translation>
        </message>
        <message>
            <source>Belongs to character:</source>
            <translation>Pertenece al personaje:</translation>
        </message>
        <message>
            <source>Character Arc</source>
            <translation>Arco del personaje</translation>
        </message>
        <message>
            <source>Character Arc…</source>
            <translation>Arco del personaje…</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Thread</source>
            <translation>Eliminar trama</translation>
        </message>
        <message>
            <source>Delete plot thread</source>
            <translation>Eliminar trama</translation>
        </message>
        <message>
            <source>Delete this plot thread? It is removed from every scene tagged with it. This cannot be redone across a reload.</source>
            <translation>¿Eliminar esta trama? Se quitará de todas las escenas que la tengan. No se podrá rehacer tras recargar.</translation>
        </message>
        <message>
            <source>New Plot Thread</source>
            <translation>Nueva trama</translation>
        </message>
        <message>
            <source>New Thread…</source>
            <translation>Nueva trama…</translation>
        </message>
        <message>
            <source>New Thread… — create a plot thread or character arc</source>
            <translation>Nueva trama…: crea una trama o un arco de personaje</translation>
        </message>
        <message>
            <source>No plot threads yet.</source>
            <translation>Todavía no hay tramas.</translation>
        </message>
        <message>
            <source>Open Scene</source>
            <translation>Abrir escena</translation>
        </message>
        <message>
            <source>Rename Thread</source>
            <translation>Cambiar nombre de la trama</translation>
        </message>
        <message>
            <source>Rename…</source>
            <translation>Cambiar nombre…</translation>
        </message>
        <message>
            <source>Select a scene to set its threads.</source>
            <translation>Selecciona una escena para asignarle tramas.</translation>
        </message>
        <message>
            <source>Set Colour…</source>
            <translation>Elegir color…</translation>
        </message>
        <message>
            <source>This scene: %1</source>
            <translation>Esta escena: %1</translation>
        </message>
        <message>
            <source>Thread Colour</source>
            <translation>Color de la trama</translation>
        </message>
        <message>
            <source>Thread name:</source>
            <translation>Nombre de la trama:</translation>
        </message>
        <message>
            <source>Threads the selected scene belongs to</source>
            <translation>Tramas a las que pertenece la escena seleccionada</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::PointOfViewBalancePanel</name>
        <message>
            <source>%1 — %2 words (%3%)</source>
            <translation>%1: %2 palabras (%3%)</translation>
        </message>
        <message>
            <source>Copy All as Text</source>
            <translation>Copiar todo como texto</translation>
        </message>
        <message>
            <source>Copy This Share</source>
            <translation>Copiar esta parte</translation>
        </message>
        <message>
            <source>Counting…</source>
            <translation>Contando…</translation>
        </message>
        <message>
            <source>How the manuscript's words are divided among point-of-view characters (from each document's POV field), so you can see whose story is getting the most page time.</source>
            <translation>Cómo se reparten las palabras del manuscrito entre los personajes de punto de vista (según el campo PdV de cada documento), para ver qué historia ocupa más páginas.</translation>
        </message>
        <message>
            <source>No prose yet</source>
            <translation>Todavía no hay prosa</translation>
        </message>
        <message>
            <source>Save as Image…</source>
            <translation>Guardar como imagen…</translation>
        </message>
        <message>
            <source>Unassigned</source>
            <translation>Sin asignar</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ProjectFindReplaceDialog</name>
        <message numerus="yes">
            <source>%1  (%n match(es))</source>
            <translation>
                <numerusform>%1  (%n coincidencia)</numerusform>
                <numerusform>%1  (%n coincidencias)</numerusform>
            </translation>
        </message>
        <message>
            <source>Current document</source>
            <translation>Documento actual</translation>
        </message>
        <message>
            <source>Current section and below</source>
            <translation>Sección actual y las que contiene</translation>
        </message>
        <message>
            <source>Find</source>
            <translation>Buscar</translation>
        </message>
        <message>
            <source>Find in Project</source>
            <translation>Buscar en el proyecto</translation>
        </message>
        <message>
            <source>Find:</source>
            <translation>Buscar:</translation>
        </message>
        <message>
            <source>Interpret the search as a regular expression; the replacement may use \1, \2, … backreferences</source>
            <translation>Interpreta la búsqueda como una expresión regular; el reemplazo puede usar las referencias \1, \2, …</translation>
        </message>
        <message>
            <source>Match case</source>
            <translation>Mayúsculas y minúsculas</translation>
        </message>
        <message>
            <source>Match upper/lower case exactly</source>
            <translation>Distingue exactamente mayúsculas y minúsculas</translation>
        </message>
        <message>
            <source>Match whole words only</source>
            <translation>Solo palabras completas</translation>
        </message>
        <message>
            <source>Regex</source>
            <translation>Expr. regular</translation>
        </message>
        <message>
            <source>Replace All</source>
            <translation>Reemplazar todo</translation>
        </message>
        <message>
            <source>Replace with</source>
            <translation>Reemplazar por</translation>
        </message>
        <message>
            <source>Replace:</source>
            <translation>Reemplazar:</translation>
        </message>
        <message>
            <source>Scope:</source>
            <translation>Ámbito:</translation>
        </message>
        <message>
            <source>Search results</source>
            <translation>Resultados de la búsqueda</translation>
        </message>
        <message>
            <source>Which documents to search</source>
            <translation>En qué documentos buscar</translation>
        </message>
        <message>
            <source>Whole project</source>
            <translation>Todo el proyecto</translation>
        </message>
        <message>
            <source>Whole word</source>
            <translation>Palabra completa</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::PromptCommandsDialog</name>
        <message>
            <source>AI Command</source>
            <translation>Comando de IA</translation>
        </message>
        <message>
            <source>Instruction:</source>
            <translation>Instrucción:</translation>
        </message>
        <message>
            <source>Manage AI Commands</source>
            <translation>Gestionar comandos de IA</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::RandomTablesPanel</name>
        <message>
            <source>%1 (copy)</source>
            <translation>%1 (copia)</translation>
        </message>
        <message>
            <source>A weight is at most %1; %2 was not taken.</source>
            <translation>Un peso es como máximo %1; no se aceptó %2.</translation>
        </message>
        <message>
            <source>Add Outcome</source>
            <translation>Añadir resultado</translation>
        </message>
        <message>
            <source>Add at least one outcome, then roll.</source>
            <translation>Añade al menos un resultado y luego tira.</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Table</source>
            <translation>Eliminar tabla</translation>
        </message>
        <message>
            <source>Delete the table "%1"?</source>
            <translation>¿Eliminar la tabla «%1»?</translation>
        </message>
        <message>
            <source>Duplicate</source>
            <translation>Duplicar</translation>
        </message>
        <message>
            <source>Each outcome's weight is its relative chance -- weight 2 is twice as likely as weight 1.</source>
            <translation>El peso de cada resultado es su probabilidad relativa: un peso 2 es el doble de probable que un peso 1.</translation>
        </message>
        <message>
            <source>New Random Table</source>
            <translation>Nueva tabla aleatoria</translation>
        </message>
        <message>
            <source>New Table…</source>
            <translation>Nueva tabla…</translation>
        </message>
        <message>
            <source>No random tables yet.</source>
            <translation>Todavía no hay tablas aleatorias.</translation>
        </message>
        <message>
            <source>Outcome</source>
            <translation>Resultado</translation>
        </message>
        <message>
            <source>Remove Outcome</source>
            <translation>Quitar resultado</translation>
        </message>
        <message>
            <source>Rename Table</source>
            <translation>Cambiar nombre de la tabla</translation>
        </message>
        <message>
            <source>Rename…</source>
            <translation>Cambiar nombre…</translation>
        </message>
        <message>
            <source>Roll on this table</source>
            <translation>Tirar en esta tabla</translation>
        </message>
        <message>
            <source>Select or create a table</source>
            <translation>Selecciona o crea una tabla</translation>
        </message>
        <message>
            <source>Table name:</source>
            <translation>Nombre de la tabla:</translation>
        </message>
        <message>
            <source>Weight</source>
            <translation>Peso</translation>
        </message>
        <message>
            <source>Your random tables. Select one to edit or roll on it.</source>
            <translation>Tus tablas aleatorias. Selecciona una para editarla o tirar en ella.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ReadAloud</name>
        <message>
            <source>No text-to-speech engine is installed.</source>
            <translation>No hay ningún motor de texto a voz instalado.</translation>
        </message>
        <message>
            <source>The text-to-speech engine "%1" is not installed.</source>
            <translation>El motor de texto a voz «%1» no está instalado.</translation>
        </message>
        <message>
            <source>The text-to-speech engine is not working.</source>
            <translation>El motor de texto a voz no funciona.</translation>
        </message>
        <message>
            <source>The text-to-speech engine is not working: %1</source>
            <translation>El motor de texto a voz no funciona: %1</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::RelationshipGraphPanel</name>
        <message>
            <source>(unnamed)</source>
            <translation>(sin nombre)</translation>
        </message>
        <message>
            <source>Could not write the image to %1.</source>
            <translation>No se pudo escribir la imagen en %1.</translation>
        </message>
        <message>
            <source>Entities and the Reference-field links between them. Drag a node to rearrange; double-click a node to open its entity; drag the background to pan; scroll to zoom; right-click for more.</source>
            <translation>Las entidades y los enlaces de campos de referencia entre ellas. Arrastra un nodo para recolocarlo; doble clic en un nodo para abrir su entidad; arrastra el fondo para desplazarte; usa la rueda para hacer zoom; clic derecho para más opciones.</translation>
        </message>
        <message>
            <source>Fit in View</source>
            <translation>Ajustar a la vista</translation>
        </message>
        <message>
            <source>Hide Unconnected Entities</source>
            <translation>Ocultar entidades sin conexiones</translation>
        </message>
        <message>
            <source>Hierarchical Layout</source>
            <translation>Disposición jerárquica</translation>
        </message>
        <message>
            <source>No entities yet. Add entities and link them with Reference fields.</source>
            <translation>Todavía no hay entidades. Añade entidades y enlázalas con campos de referencia.</translation>
        </message>
        <message>
            <source>Open Entity</source>
            <translation>Abrir entidad</translation>
        </message>
        <message>
            <source>PNG Image (*.png)</source>
            <translation>Imagen PNG (*.png)</translation>
        </message>
        <message>
            <source>Relationship Types</source>
            <translation>Tipos de relación</translation>
        </message>
        <message>
            <source>Reset Layout</source>
            <translation>Restablecer disposición</translation>
        </message>
        <message>
            <source>Save Graph Image</source>
            <translation>Guardar imagen del grafo</translation>
        </message>
        <message>
            <source>Save Image…</source>
            <translation>Guardar imagen…</translation>
        </message>
        <message>
            <source>Saved the graph image to %1.</source>
            <translation>Imagen del grafo guardada en %1.</translation>
        </message>
        <message>
            <source>Saving the graph image to %1…</source>
            <translation>Guardando la imagen del grafo en %1…</translation>
        </message>
        <message>
            <source>The graph is too large for a picture at full size; it was saved smaller, at %1 × %2 pixels.</source>
            <translation>El grafo es demasiado grande para una imagen a tamaño completo; se guardó más pequeña, a %1 × %2 píxeles.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::SaveWidgetImage</name>
        <message>
            <source>Could not write the image to %1.</source>
            <translation>No se pudo escribir la imagen en %1.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ScreenplayPanel</name>
        <message numerus="yes">
            <source>%n page(s)</source>
            <translation>
                <numerusform>%n página</numerusform>
                <numerusform>%n páginas</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n scene(s)</source>
            <translation>
                <numerusform>%n escena</numerusform>
                <numerusform>%n escenas</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n speaking character(s)</source>
            <translation>
                <numerusform>%n personaje con diálogo</numerusform>
                <numerusform>%n personajes con diálogo</numerusform>
            </translation>
        </message>
        <message>
            <source>Cast</source>
            <translation>Reparto</translation>
        </message>
        <message>
            <source>Character</source>
            <translation>Personaje</translation>
        </message>
        <message>
            <source>I/E</source>
            <translation>INT./EXT.</translation>
        </message>
        <message>
            <source>Lines</source>
            <translation>Líneas</translation>
        </message>
        <message>
            <source>Location</source>
            <translation>Ubicación</translation>
        </message>
        <message>
            <source>Open a screenplay — a document whose kind is Screenplay — to see it formatted here, with scene and character reports.</source>
            <translation>Abre un guion (un documento de tipo Guion) para verlo formateado aquí, con informes de escenas y personajes.</translation>
        </message>
        <message>
            <source>Stripboard</source>
            <translation>Plan de rodaje</translation>
        </message>
        <message>
            <source>This screenplay is empty. Type Fountain-formatted text in the editor to see it here.</source>
            <translation>Este guion está vacío. Escribe texto en formato Fountain en el editor para verlo aquí.</translation>
        </message>
        <message>
            <source>Time</source>
            <translation>Momento</translation>
        </message>
        <message>
            <source>Words</source>
            <translation>Palabras</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::ScriptConsolePanel</name>
        <message>
            <source>(ok)</source>
            <translation>(correcto)</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Macro</source>
            <translation>Eliminar macro</translation>
        </message>
        <message>
            <source>Delete the macro "%1"?</source>
            <translation>¿Eliminar la macro «%1»?</translation>
        </message>
        <message>
            <source>Delete the selected macro</source>
            <translation>Elimina la macro seleccionada</translation>
        </message>
        <message>
            <source>Error: %1</source>
            <translation>Error: %1</translation>
        </message>
        <message>
            <source>Load a saved macro into the editor</source>
            <translation>Carga una macro guardada en el editor</translation>
        </message>
        <message>
            <source>Macro name:</source>
            <translation>Nombre de la macro:</translation>
        </message>
        <message>
            <source>Macro:</source>
            <translation>Macro:</translation>
        </message>
        <message>
            <source>Output</source>
            <translation>Salida</translation>
        </message>
        <message>
            <source>Results and errors appear here.</source>
            <translation>Aquí aparecen los resultados y los errores.</translation>
        </message>
        <message>
            <source>Run</source>
            <translation>Ejecutar</translation>
        </message>
        <message>
            <source>Run the script (Ctrl+Return)</source>
            <translation>Ejecuta el script (Ctrl+Intro)</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Guardar</translation>
        </message>
        <message>
            <source>Save As…</source>
            <translation>Guardar como…</translation>
        </message>
        <message>
            <source>Save Macro</source>
            <translation>Guardar macro</translation>
        </message>
        <message>
            <source>Save the editor's script as a new named macro</source>
            <translation>Guarda el script del editor como una macro nueva con nombre</translation>
        </message>
        <message>
            <source>Save the editor's script into the selected macro</source>
            <translation>Guarda el script del editor en la macro seleccionada</translation>
        </message>
        <message>
            <source>Stopped: the script ran longer than its limit of %1 seconds.</source>
            <translation>Detenido: el script se ejecutó más allá de su límite de %1 segundos.</translation>
        </message>
        <message>
            <source>Write a JavaScript macro that reads and edits the codex through 'world', e.g.
  var ids = world.entityIds();
  for (var i = 0; i &lt; ids.length; i++) world.setField(ids[i], 'Status', 'Draft');</source>
            <translation>Escribe una macro de JavaScript que lea y edite el códice a través de 'world', p. ej.
  var ids = world.entityIds();
  for (var i = 0; i &lt; ids.length; i++) world.setField(ids[i], 'Status', 'Draft');</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::SettingsDialog</name>
        <message>
            <source> pt</source>
            <translation> pt</translation>
        </message>
        <message>
            <source> seconds</source>
            <translation> segundos</translation>
        </message>
        <message>
            <source>AI</source>
            <translation>IA</translation>
        </message>
        <message>
            <source>Accessibility</source>
            <translation>Accesibilidad</translation>
        </message>
        <message>
            <source>Appearance</source>
            <translation>Apariencia</translation>
        </message>
        <message>
            <source>Applies immediately to the whole window.</source>
            <translation>Se aplica de inmediato a toda la ventana.</translation>
        </message>
        <message>
            <source>At start-up Kestrine asks %1 for the number of the newest version.</source>
            <translation>Al iniciarse, Kestrine consulta a %1 cuál es la versión más reciente.</translation>
        </message>
        <message>
            <source>Autocorrect and smart punctuation (curly quotes, dashes)</source>
            <translation>Autocorrección y puntuación tipográfica (comillas curvas, rayas)</translation>
        </message>
        <message>
            <source>Autosave every</source>
            <translation>Guardar automáticamente cada</translation>
        </message>
        <message>
            <source>Autosave the project while you work</source>
            <translation>Guardar automáticamente el proyecto mientras trabajas</translation>
        </message>
        <message>
            <source>Check for updates automatically (at most once a day)</source>
            <translation>Buscar actualizaciones automáticamente (como mucho una vez al día)</translation>
        </message>
        <message>
            <source>Check spelling and highlight invented words</source>
            <translation>Revisar la ortografía y resaltar las palabras inventadas</translation>
        </message>
        <message>
            <source>Click a shortcut and press a new key combination to rebind a command. Panel keys such as Delete and F2 are fixed.</source>
            <translation>Haz clic en un atajo y pulsa una nueva combinación de teclas para reasignar un comando. Las teclas de los paneles, como Supr y F2, son fijas.</translation>
        </message>
        <message>
            <source>Colour theme</source>
            <translation>Tema de color</translation>
        </message>
        <message>
            <source>Command</source>
            <translation>Comando</translation>
        </message>
        <message>
            <source>Details</source>
            <translation>Detalles</translation>
        </message>
        <message>
            <source>Docks announce their names to screen readers; panels are keyboard-navigable.</source>
            <translation>Los paneles anuncian su nombre a los lectores de pantalla y se pueden recorrer con el teclado.</translation>
        </message>
        <message>
            <source>Editor</source>
            <translation>Editor</translation>
        </message>
        <message>
            <source>Editor font</source>
            <translation>Tipo de letra del editor</translation>
        </message>
        <message>
            <source>Extra large</source>
            <translation>Muy grande</translation>
        </message>
        <message>
            <source>Failed</source>
            <translation>Con error</translation>
        </message>
        <message>
            <source>File</source>
            <translation>Archivo</translation>
        </message>
        <message>
            <source>Font size</source>
            <translation>Tamaño de letra</translation>
        </message>
        <message>
            <source>General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>Interface font size</source>
            <translation>Tamaño de letra de la interfaz</translation>
        </message>
        <message>
            <source>Interface language</source>
            <translation>Idioma de la interfaz</translation>
        </message>
        <message>
            <source>Keyboard</source>
            <translation>Teclado</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Idioma</translation>
        </message>
        <message>
            <source>Large</source>
            <translation>Grande</translation>
        </message>
        <message>
            <source>Loaded</source>
            <translation>Cargado</translation>
        </message>
        <message>
            <source>No plugins are installed.</source>
            <translation>No hay complementos instalados.</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Plugins</source>
            <translation>Complementos</translation>
        </message>
        <message>
            <source>Plugins found in the application's plugins folder at startup. A plugin that failed to load shows the reason it was skipped.</source>
            <translation>Complementos encontrados al iniciar en la carpeta de complementos de la aplicación. Si uno no se pudo cargar, se muestra el motivo por el que se omitió.</translation>
        </message>
        <message>
            <source>Preferences</source>
            <translation>Preferencias</translation>
        </message>
        <message>
            <source>Reduce motion (disable panel animations)</source>
            <translation>Reducir el movimiento (desactivar las animaciones de los paneles)</translation>
        </message>
        <message>
            <source>Reopen the last project when Kestrine starts</source>
            <translation>Volver a abrir el último proyecto al iniciar Kestrine</translation>
        </message>
        <message>
            <source>Reset</source>
            <translation>Restablecer</translation>
        </message>
        <message>
            <source>Restore All Defaults</source>
            <translation>Restaurar todos los valores predeterminados</translation>
        </message>
        <message>
            <source>Restore all defaults</source>
            <translation>Restaurar todos los valores predeterminados</translation>
        </message>
        <message>
            <source>Restore the default shortcut of every command? The shortcuts you set yourself are removed.</source>
            <translation>¿Restaurar el atajo predeterminado de todos los comandos? Se eliminan los atajos que definiste tú.</translation>
        </message>
        <message>
            <source>Save AI settings</source>
            <translation>Guardar ajustes de IA</translation>
        </message>
        <message>
            <source>Shortcut</source>
            <translation>Atajo</translation>
        </message>
        <message>
            <source>Shortcut In Use</source>
            <translation>Atajo en uso</translation>
        </message>
        <message>
            <source>Show the live word count in the status bar</source>
            <translation>Mostrar el recuento de palabras en la barra de estado</translation>
        </message>
        <message>
            <source>Show the welcome screen on the next launch</source>
            <translation>Mostrar la pantalla de bienvenida en el próximo inicio</translation>
        </message>
        <message>
            <source>Small</source>
            <translation>Pequeño</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>Estado</translation>
        </message>
        <message>
            <source>System default</source>
            <translation>Predeterminado del sistema</translation>
        </message>
        <message>
            <source>Takes effect the next time Kestrine starts.</source>
            <translation>Se aplica la próxima vez que se inicie Kestrine.</translation>
        </message>
        <message>
            <source>That shortcut is already assigned to another command.</source>
            <translation>Ese atajo ya está asignado a otro comando.</translation>
        </message>
        <message>
            <source>The default font for prose; screenplays stay monospaced.</source>
            <translation>El tipo de letra predeterminado para la prosa; los guiones siguen en monoespaciado.</translation>
        </message>
        <message>
            <source>The request carries no personal data, and nothing is ever installed without your say-so.</source>
            <translation>La consulta no lleva datos personales y nunca se instala nada sin tu permiso.</translation>
        </message>
        <message>
            <source>Tick a button to show it on its toolbar, or untick it to hide it. Hidden actions are still available from the menus and keyboard shortcuts.</source>
            <translation>Marca un botón para mostrarlo en su barra de herramientas o desmárcalo para ocultarlo. Las acciones ocultas siguen disponibles en los menús y con los atajos de teclado.</translation>
        </message>
        <message>
            <source>Toolbars</source>
            <translation>Barras de herramientas</translation>
        </message>
        <message>
            <source>Use a high-contrast colour theme</source>
            <translation>Usar un tema de color de alto contraste</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::SourceDialog</name>
        <message>
            <source>%1:</source>
            <translation>%1:</translation>
        </message>
        <message>
            <source>Author(s)</source>
            <translation>Autor(es)</translation>
        </message>
        <message>
            <source>Citation key:</source>
            <translation>Clave de cita:</translation>
        </message>
        <message>
            <source>DOI</source>
            <translation>DOI</translation>
        </message>
        <message>
            <source>Edition</source>
            <translation>Edición</translation>
        </message>
        <message>
            <source>Issue</source>
            <translation>Número</translation>
        </message>
        <message>
            <source>Journal / Book / Site</source>
            <translation>Revista / libro / sitio</translation>
        </message>
        <message>
            <source>Pages</source>
            <translation>Páginas</translation>
        </message>
        <message>
            <source>Place</source>
            <translation>Lugar</translation>
        </message>
        <message>
            <source>Publisher</source>
            <translation>Editorial</translation>
        </message>
        <message>
            <source>Source</source>
            <translation>Fuente</translation>
        </message>
        <message>
            <source>Title:</source>
            <translation>Título:</translation>
        </message>
        <message>
            <source>Type:</source>
            <translation>Tipo:</translation>
        </message>
        <message>
            <source>URL</source>
            <translation>URL</translation>
        </message>
        <message>
            <source>Volume</source>
            <translation>Volumen</translation>
        </message>
        <message>
            <source>Year</source>
            <translation>Año</translation>
        </message>
        <message>
            <source>e.g. dorvane1949</source>
            <translation>p. ej. dorvane1949</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::SourcesPanel</name>
        <message>
            <source>%1 (copy)</source>
            <translation>%1 (copia)</translation>
        </message>
        <message numerus="yes">
            <source>%n entry(ies) with neither a citation key nor any field were skipped.</source>
            <translation>
                <numerusform>Se omitió %n entrada sin clave de cita ni ningún campo.</numerusform>
                <numerusform>Se omitieron %n entradas sin clave de cita ni ningún campo.</numerusform>
            </translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>Add Source</source>
            <translation>Añadir fuente</translation>
        </message>
        <message>
            <source>Add Source — add a bibliographic source</source>
            <translation>Añadir fuente: añade una fuente bibliográfica</translation>
        </message>
        <message>
            <source>Add Source…</source>
            <translation>Añadir fuente…</translation>
        </message>
        <message>
            <source>Attach PDF</source>
            <translation>Adjuntar PDF</translation>
        </message>
        <message>
            <source>Attach PDF…</source>
            <translation>Adjuntar PDF…</translation>
        </message>
        <message>
            <source>BibTeX files (*.bib);;All files (*)</source>
            <translation>Archivos BibTeX (*.bib);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>Bibliography</source>
            <translation>Bibliografía</translation>
        </message>
        <message>
            <source>Citation style for previews and bibliography</source>
            <translation>Estilo de cita para las vistas previas y la bibliografía</translation>
        </message>
        <message>
            <source>Copy Bibliography — copy the whole formatted bibliography</source>
            <translation>Copiar bibliografía: copia toda la bibliografía con formato</translation>
        </message>
        <message>
            <source>Copy Citation</source>
            <translation>Copiar cita</translation>
        </message>
        <message>
            <source>Could not copy the PDF into the project.</source>
            <translation>No se pudo copiar el PDF en el proyecto.</translation>
        </message>
        <message>
            <source>Could not import '%1': %2.</source>
            <translation>No se pudo importar «%1»: %2.</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Source</source>
            <translation>Eliminar fuente</translation>
        </message>
        <message>
            <source>Delete this source? This cannot be redone across a reload.</source>
            <translation>¿Eliminar esta fuente? No se podrá rehacer tras recargar.</translation>
        </message>
        <message>
            <source>Duplicate</source>
            <translation>Duplicar</translation>
        </message>
        <message>
            <source>Edit…</source>
            <translation>Editar…</translation>
        </message>
        <message>
            <source>Import %1 sources</source>
            <translation>Importar %1 fuentes</translation>
        </message>
        <message>
            <source>Import BibTeX</source>
            <translation>Importar BibTeX</translation>
        </message>
        <message>
            <source>Import BibTeX… — import references from a .bib file</source>
            <translation>Importar BibTeX…: importa referencias de un archivo .bib</translation>
        </message>
        <message>
            <source>No sources were found in the file.</source>
            <translation>No se encontraron fuentes en el archivo.</translation>
        </message>
        <message>
            <source>No sources yet.</source>
            <translation>Todavía no hay fuentes.</translation>
        </message>
        <message>
            <source>Open PDF</source>
            <translation>Abrir PDF</translation>
        </message>
        <message>
            <source>PDF documents (*.pdf)</source>
            <translation>Documentos PDF (*.pdf)</translation>
        </message>
        <message>
            <source>Save the project to a folder before attaching a PDF.</source>
            <translation>Guarda el proyecto en una carpeta antes de adjuntar un PDF.</translation>
        </message>
        <message>
            <source>Style:</source>
            <translation>Estilo:</translation>
        </message>
        <message>
            <source>There are no sources to include yet.</source>
            <translation>Todavía no hay fuentes que incluir.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::SplitEntityDialog</name>
        <message>
            <source>%1 (copy)</source>
            <translation>%1 (copia)</translation>
        </message>
        <message>
            <source>Copy birth/death dates</source>
            <translation>Copiar fechas de nacimiento y muerte</translation>
        </message>
        <message>
            <source>Create a new entity carrying some of “%1”’s data. “%1” is kept; you then divide its references between the two by hand.</source>
            <translation>Crea una entidad nueva con parte de los datos de «%1». «%1» se conserva; después repartes a mano sus referencias entre las dos.</translation>
        </message>
        <message>
            <source>Entity</source>
            <translation>Entidad</translation>
        </message>
        <message>
            <source>Field values to copy:</source>
            <translation>Valores de campo que copiar:</translation>
        </message>
        <message>
            <source>New entity name:</source>
            <translation>Nombre de la nueva entidad:</translation>
        </message>
        <message>
            <source>Please enter a name for the new entity.</source>
            <translation>Escribe un nombre para la nueva entidad.</translation>
        </message>
        <message>
            <source>Split Entity</source>
            <translation>Dividir entidad</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::SpreadsheetPanel</name>
        <message>
            <source>%1 table</source>
            <translation>tabla %1</translation>
        </message>
        <message>
            <source>%1 was not imported. %2</source>
            <translation>%1 no se importó. %2</translation>
        </message>
        <message>
            <source>%1 was not imported: %2 is still being imported. Import it again once that is done.</source>
            <translation>%1 no se importó: todavía se está importando %2. Vuelve a importarlo cuando termine.</translation>
        </message>
        <message>
            <source>%1 was not imported: another project was opened meanwhile.</source>
            <translation>%1 no se importó: mientras tanto se abrió otro proyecto.</translation>
        </message>
        <message>
            <source>123</source>
            <translation>123</translation>
        </message>
        <message>
            <source>Active cell — type a reference (e.g. B7) and press Enter to jump</source>
            <translation>Celda activa: escribe una referencia (p. ej. B7) y pulsa Intro para saltar a ella</translation>
        </message>
        <message>
            <source>Align centre</source>
            <translation>Centrar</translation>
        </message>
        <message>
            <source>Align left</source>
            <translation>Alinear a la izquierda</translation>
        </message>
        <message>
            <source>Align right</source>
            <translation>Alinear a la derecha</translation>
        </message>
        <message>
            <source>Alignment</source>
            <translation>Alineación</translation>
        </message>
        <message>
            <source>Ascending</source>
            <translation>Ascendente</translation>
        </message>
        <message>
            <source>Bind to Category</source>
            <translation>Vincular a una categoría</translation>
        </message>
        <message>
            <source>Bind to Category…</source>
            <translation>Vincular a una categoría…</translation>
        </message>
        <message>
            <source>Bold</source>
            <translation>Negrita</translation>
        </message>
        <message>
            <source>Build a data table from all entities of a chosen category</source>
            <translation>Crea una tabla de datos con todas las entidades de la categoría elegida</translation>
        </message>
        <message>
            <source>Build a table from entities of category:</source>
            <translation>Crear una tabla con las entidades de la categoría:</translation>
        </message>
        <message>
            <source>Center</source>
            <translation>Centro</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Borrar</translation>
        </message>
        <message>
            <source>Clear Formatting</source>
            <translation>Borrar formato</translation>
        </message>
        <message>
            <source>Clear formatting</source>
            <translation>Borrar formato</translation>
        </message>
        <message>
            <source>Codex ▾</source>
            <translation>Códice ▾</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Copiar</translation>
        </message>
        <message>
            <source>Could not read the file.</source>
            <translation>No se pudo leer el archivo.</translation>
        </message>
        <message>
            <source>Could not write the file.</source>
            <translation>No se pudo escribir el archivo.</translation>
        </message>
        <message>
            <source>Create a category in the Codex first.</source>
            <translation>Crea primero una categoría en el Códice.</translation>
        </message>
        <message>
            <source>Create or update entities in category:</source>
            <translation>Crear o actualizar entidades en la categoría:</translation>
        </message>
        <message>
            <source>Currency</source>
            <translation>Moneda</translation>
        </message>
        <message>
            <source>Cut</source>
            <translation>Cortar</translation>
        </message>
        <message>
            <source>Data files (*.csv *.tsv *.txt);;All files (*)</source>
            <translation>Archivos de datos (*.csv *.tsv *.txt);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>Data files (*.csv *.tsv);;All files (*)</source>
            <translation>Archivos de datos (*.csv *.tsv);;Todos los archivos (*)</translation>
        </message>
        <message>
            <source>Data ▾</source>
            <translation>Datos ▾</translation>
        </message>
        <message>
            <source>Decimals</source>
            <translation>Decimales</translation>
        </message>
        <message>
            <source>Decrease Decimals</source>
            <translation>Reducir decimales</translation>
        </message>
        <message>
            <source>Decrease decimals</source>
            <translation>Reducir decimales</translation>
        </message>
        <message>
            <source>Delete Column(s)</source>
            <translation>Eliminar columnas</translation>
        </message>
        <message>
            <source>Delete Row(s)</source>
            <translation>Eliminar filas</translation>
        </message>
        <message>
            <source>Delete Spreadsheet</source>
            <translation>Eliminar hoja de cálculo</translation>
        </message>
        <message>
            <source>Delete the current spreadsheet</source>
            <translation>Elimina la hoja de cálculo actual</translation>
        </message>
        <message>
            <source>Delete the spreadsheet "%1"?</source>
            <translation>¿Eliminar la hoja de cálculo «%1»?</translation>
        </message>
        <message>
            <source>Descending</source>
            <translation>Descendente</translation>
        </message>
        <message>
            <source>Edit the selected cell's contents (its formula or value)</source>
            <translation>Edita el contenido de la celda seleccionada (su fórmula o su valor)</translation>
        </message>
        <message>
            <source>Enter a value or =formula</source>
            <translation>Escribe un valor o =fórmula</translation>
        </message>
        <message>
            <source>Entities</source>
            <translation>Entidades</translation>
        </message>
        <message>
            <source>Export CSV…</source>
            <translation>Exportar CSV…</translation>
        </message>
        <message>
            <source>Export Data</source>
            <translation>Exportar datos</translation>
        </message>
        <message>
            <source>Export TSV…</source>
            <translation>Exportar TSV…</translation>
        </message>
        <message>
            <source>Fill Colour</source>
            <translation>Color de relleno</translation>
        </message>
        <message>
            <source>Fill Colour…</source>
            <translation>Color de relleno…</translation>
        </message>
        <message>
            <source>Fill colour</source>
            <translation>Color de relleno</translation>
        </message>
        <message>
            <source>First row is a header (keep it in place)</source>
            <translation>La primera fila es un encabezado (no moverla)</translation>
        </message>
        <message>
            <source>Font</source>
            <translation>Tipo de letra</translation>
        </message>
        <message>
            <source>Font size</source>
            <translation>Tamaño de letra</translation>
        </message>
        <message>
            <source>Format</source>
            <translation>Formato</translation>
        </message>
        <message>
            <source>General</source>
            <translation>General</translation>
        </message>
        <message>
            <source>Import CSV…</source>
            <translation>Importar CSV…</translation>
        </message>
        <message>
            <source>Import Data</source>
            <translation>Importar datos</translation>
        </message>
        <message>
            <source>Import TSV…</source>
            <translation>Importar TSV…</translation>
        </message>
        <message>
            <source>Import or export CSV / TSV files</source>
            <translation>Importa o exporta archivos CSV / TSV</translation>
        </message>
        <message>
            <source>Imported %1.</source>
            <translation>Se importó %1.</translation>
        </message>
        <message>
            <source>Importing %1…</source>
            <translation>Importando %1…</translation>
        </message>
        <message>
            <source>Increase Decimals</source>
            <translation>Aumentar decimales</translation>
        </message>
        <message>
            <source>Increase decimals</source>
            <translation>Aumentar decimales</translation>
        </message>
        <message>
            <source>Insert Column Left</source>
            <translation>Insertar columna a la izquierda</translation>
        </message>
        <message>
            <source>Insert Column Right</source>
            <translation>Insertar columna a la derecha</translation>
        </message>
        <message>
            <source>Insert Row Above</source>
            <translation>Insertar fila encima</translation>
        </message>
        <message>
            <source>Insert Row Below</source>
            <translation>Insertar fila debajo</translation>
        </message>
        <message>
            <source>Italic</source>
            <translation>Cursiva</translation>
        </message>
        <message>
            <source>Left</source>
            <translation>Izquierda</translation>
        </message>
        <message>
            <source>Make this a data table for:</source>
            <translation>Convertir en tabla de datos para:</translation>
        </message>
        <message>
            <source>New Spreadsheet</source>
            <translation>Nueva hoja de cálculo</translation>
        </message>
        <message>
            <source>New Spreadsheet — create a spreadsheet</source>
            <translation>Nueva hoja de cálculo: crea una hoja de cálculo</translation>
        </message>
        <message>
            <source>No rows with a name to save.</source>
            <translation>No hay filas con nombre que guardar.</translation>
        </message>
        <message>
            <source>No spreadsheet yet.</source>
            <translation>Todavía no hay ninguna hoja de cálculo.</translation>
        </message>
        <message>
            <source>Number</source>
            <translation>Número</translation>
        </message>
        <message>
            <source>Number Format</source>
            <translation>Formato de número</translation>
        </message>
        <message>
            <source>Number format</source>
            <translation>Formato de número</translation>
        </message>
        <message>
            <source>Order:</source>
            <translation>Orden:</translation>
        </message>
        <message>
            <source>Paste</source>
            <translation>Pegar</translation>
        </message>
        <message>
            <source>Percent</source>
            <translation>Porcentaje</translation>
        </message>
        <message>
            <source>Refresh from Codex</source>
            <translation>Actualizar desde el códice</translation>
        </message>
        <message>
            <source>Rename Spreadsheet</source>
            <translation>Cambiar nombre de la hoja de cálculo</translation>
        </message>
        <message>
            <source>Rename the current spreadsheet</source>
            <translation>Cambia el nombre de la hoja de cálculo actual</translation>
        </message>
        <message>
            <source>Right</source>
            <translation>Derecha</translation>
        </message>
        <message>
            <source>Save All Rows to Codex</source>
            <translation>Guardar todas las filas en el códice</translation>
        </message>
        <message>
            <source>Save Selected Rows to Codex</source>
            <translation>Guardar las filas seleccionadas en el códice</translation>
        </message>
        <message>
            <source>Save rows to entities, refresh from entities, or bind to a category</source>
            <translation>Guarda filas en entidades, actualiza desde las entidades o vincula a una categoría</translation>
        </message>
        <message>
            <source>Save to Codex</source>
            <translation>Guardar en el códice</translation>
        </message>
        <message>
            <source>Scientific</source>
            <translation>Científico</translation>
        </message>
        <message>
            <source>Sort Rows</source>
            <translation>Ordenar filas</translation>
        </message>
        <message>
            <source>Sort Rows…</source>
            <translation>Ordenar filas…</translation>
        </message>
        <message>
            <source>Sort by column:</source>
            <translation>Ordenar por la columna:</translation>
        </message>
        <message>
            <source>Spreadsheet from Entities</source>
            <translation>Hoja de cálculo desde entidades</translation>
        </message>
        <message>
            <source>Spreadsheet title:</source>
            <translation>Título de la hoja de cálculo:</translation>
        </message>
        <message>
            <source>Strikethrough</source>
            <translation>Tachado</translation>
        </message>
        <message>
            <source>Text Colour</source>
            <translation>Color del texto</translation>
        </message>
        <message>
            <source>Text Colour…</source>
            <translation>Color del texto…</translation>
        </message>
        <message>
            <source>Text colour</source>
            <translation>Color del texto</translation>
        </message>
        <message>
            <source>The sheet needs at least two rows to sort.</source>
            <translation>La hoja necesita al menos dos filas para ordenarla.</translation>
        </message>
        <message>
            <source>This sheet isn't linked to a category. Use “From Entities…” or “Bind to Category…” first.</source>
            <translation>Esta hoja no está vinculada a ninguna categoría. Usa antes «Desde entidades…» o «Vincular a una categoría…».</translation>
        </message>
        <message>
            <source>Underline</source>
            <translation>Subrayado</translation>
        </message>
        <message>
            <source>fx</source>
            <translation>fx</translation>
        </message>
        <message>
            <source>the file holds %1 rows and %2 columns.</source>
            <translation>el archivo tiene %1 filas y %2 columnas.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::SprintPanel</name>
        <message>
            <source> Goal met!</source>
            <translation> ¡Objetivo cumplido!</translation>
        </message>
        <message>
            <source> Goal not reached.</source>
            <translation> Objetivo no alcanzado.</translation>
        </message>
        <message>
            <source> min</source>
            <translation> min</translation>
        </message>
        <message>
            <source> of %1</source>
            <translation> de %1</translation>
        </message>
        <message>
            <source> words</source>
            <translation> palabras</translation>
        </message>
        <message>
            <source>%1 words written</source>
            <translation>%1 palabras escritas</translation>
        </message>
        <message>
            <source>Duration</source>
            <translation>Duración</translation>
        </message>
        <message>
            <source>How long the writing sprint runs.</source>
            <translation>Cuánto dura el sprint de escritura.</translation>
        </message>
        <message>
            <source>No goal</source>
            <translation>Sin objetivo</translation>
        </message>
        <message>
            <source>Optional word target to reach during the sprint (0 = no goal).</source>
            <translation>Objetivo opcional de palabras durante el sprint (0 = sin objetivo).</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Listo</translation>
        </message>
        <message>
            <source>Sprint over: %1 words in %2 (%3 wpm).</source>
            <translation>Sprint terminado: %1 palabras en %2 (%3 ppm).</translation>
        </message>
        <message>
            <source>Start</source>
            <translation>Empezar</translation>
        </message>
        <message>
            <source>Start the sprint, or stop it early.</source>
            <translation>Empieza el sprint o detenlo antes de tiempo.</translation>
        </message>
        <message>
            <source>Stop</source>
            <translation>Detener</translation>
        </message>
        <message>
            <source>Time remaining in the current sprint.</source>
            <translation>Tiempo restante del sprint actual.</translation>
        </message>
        <message>
            <source>Word goal</source>
            <translation>Objetivo de palabras</translation>
        </message>
        <message>
            <source>Words written so far this sprint, and progress toward the goal.</source>
            <translation>Palabras escritas hasta ahora en este sprint y progreso hacia el objetivo.</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::StatBlocksPanel</name>
        <message>
            <source>%1 (copy)</source>
            <translation>%1 (copia)</translation>
        </message>
        <message>
            <source>Actions</source>
            <translation>Acciones</translation>
        </message>
        <message>
            <source>Add Action</source>
            <translation>Añadir acción</translation>
        </message>
        <message>
            <source>Add Stat</source>
            <translation>Añadir estadística</translation>
        </message>
        <message>
            <source>Custom (system-neutral)</source>
            <translation>Personalizado (sin sistema)</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Eliminar</translation>
        </message>
        <message>
            <source>Delete Stat Block</source>
            <translation>Eliminar ficha de estadísticas</translation>
        </message>
        <message>
            <source>Delete the stat block "%1"?</source>
            <translation>¿Eliminar la ficha de estadísticas «%1»?</translation>
        </message>
        <message>
            <source>Description</source>
            <translation>Descripción</translation>
        </message>
        <message>
            <source>Duplicate</source>
            <translation>Duplicar</translation>
        </message>
        <message>
            <source>Freeform notes. Markdown is permitted.</source>
            <translation>Notas libres. Se admite Markdown.</translation>
        </message>
        <message>
            <source>Labelled statistics (AC, HP, ability scores, ...).</source>
            <translation>Estadísticas con etiqueta (CA, PG, puntuaciones de característica...).</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nombre</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Nombre:</translation>
        </message>
        <message>
            <source>Named actions, attacks, traits, or abilities.</source>
            <translation>Acciones, ataques, rasgos o habilidades con nombre.</translation>
        </message>
        <message>
            <source>New Stat Block</source>
            <translation>Nueva ficha de estadísticas</translation>
        </message>
        <message>
            <source>New Stat Block…</source>
            <translation>Nueva ficha de estadísticas…</translation>
        </message>
        <message>
            <source>Notes</source>
            <translation>Notas</translation>
        </message>
        <message>
            <source>Remove Action</source>
            <translation>Quitar acción</translation>
        </message>
        <message>
            <source>Remove Stat</source>
            <translation>Quitar estadística</translation>
        </message>
        <message>
            <source>Rename Stat Block</source>
            <translation>Cambiar nombre de la ficha</translation>
        </message>
        <message>
            <source>Rename…</source>
            <translation>Cambiar nombre…</translation>
        </message>
        <message>
            <source>Select or create a stat block</source>
            <translation>Selecciona o crea una ficha de estadísticas</translation>
        </message>
        <message>
            <source>Stat</source>
            <translation>Estadística</translation>
        </message>
        <message>
            <source>Statistics</source>
            <translation>Estadísticas</translation>
        </message>
        <message>
            <source>System template:</source>
            <translation>Plantilla de sistema:</translation>
        </message>
        <message>
            <source>System:</source>
            <translation>Sistema:</translation>
        </message>
        <message>
            <source>Tactics, lore, description…</source>
            <translation>Tácticas, trasfondo, descripción…</translation>
        </message>
        <message>
            <source>The game system this block is written for. Leave blank for a system-neutral block.</source>
            <translation>El sistema de juego para el que está escrita esta ficha. Déjalo vacío para una ficha sin sistema.</translation>
        </message>
        <message>
            <source>Value</source>
            <translation>Valor</translation>
        </message>
        <message>
            <source>Your stat blocks. Select one to edit it.</source>
            <translation>Tus fichas de estadísticas. Selecciona una para editarla.</translation>
        </message>
        <message>
            <source>e.g. D&amp;D 5e (optional)</source>
            <translation>p. ej. D&amp;D 5e (opcional)</translation>
        </message>
        <message>
            <source>e.g. Goblin</source>
            <translation>p. ej. Trasgo</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::StatisticsPanel</name>
        <message>
            <source>%1 days</source>
            <translation>%1 días</translation>
        </message>
        <message>
            <source>%1 words</source>
            <translation>%1 palabras</translation>
        </message>
        <message>
            <source>%1% dialogue</source>
            <translation>%1% de diálogo</translation>
        </message>
        <message>
            <source>1 day</source>
            <translation>1 día</translation>
        </message>
        <message>
            <source>Average number of words per sentence.</source>
            <translation>Número medio de palabras por oración.</translation>
        </message>
        <message>
            <source>Average words / document</source>
            <translation>Media de palabras / documento</translation>
        </message>
        <message>
            <source>Avg mentions / entity</source>
            <translation>Media de menciones / entidad</translation>
        </message>
        <message>
            <source>Avg sentence</source>
            <translation>Oración media</translation>
        </message>
        <message>
            <source>Consecutive days up to today with at least one word written.</source>
            <translation>Días seguidos hasta hoy con al menos una palabra escrita.</translation>
        </message>
        <message>
            <source>Copy Statistics</source>
            <translation>Copiar estadísticas</translation>
        </message>
        <message>
            <source>Counting…</source>
            <translation>Contando…</translation>
        </message>
        <message>
            <source>Dialogue</source>
            <translation>Diálogo</translation>
        </message>
        <message>
            <source>Documents</source>
            <translation>Documentos</translation>
        </message>
        <message>
            <source>Entities</source>
            <translation>Entidades</translation>
        </message>
        <message>
            <source>Entities needing work</source>
            <translation>Entidades por trabajar</translation>
        </message>
        <message>
            <source>Entities never mentioned in any document.</source>
            <translation>Entidades que no se mencionan en ningún documento.</translation>
        </message>
        <message>
            <source>Entities with few filled-in fields — candidates for more detail.</source>
            <translation>Entidades con pocos campos rellenos: candidatas a más detalle.</translation>
        </message>
        <message>
            <source>Entity mentions</source>
            <translation>Menciones de entidades</translation>
        </message>
        <message>
            <source>Estimated reading time at %1 words per minute.</source>
            <translation>Tiempo de lectura estimado a %1 palabras por minuto.</translation>
        </message>
        <message>
            <source>Flesch Reading Ease (0–100): higher is easier to read.</source>
            <translation>Facilidad de lectura de Flesch (0–100): cuanto más alta, más fácil de leer.</translation>
        </message>
        <message>
            <source>Flesch–Kincaid grade level: the US school grade needed to read the text comfortably.</source>
            <translation>Nivel de Flesch–Kincaid: el curso escolar estadounidense necesario para leer el texto con comodidad.</translation>
        </message>
        <message>
            <source>Grade %1</source>
            <translation>Nivel %1</translation>
        </message>
        <message>
            <source>Grade level</source>
            <translation>Nivel escolar</translation>
        </message>
        <message>
            <source>Isolated entities</source>
            <translation>Entidades aisladas</translation>
        </message>
        <message>
            <source>Longest document</source>
            <translation>Documento más largo</translation>
        </message>
        <message>
            <source>Mean number of prose mentions per entity.</source>
            <translation>Número medio de menciones en la prosa por entidad.</translation>
        </message>
        <message>
            <source>Mean word count per document.</source>
            <translation>Número medio de palabras por documento.</translation>
        </message>
        <message>
            <source>Number of documents in the manuscript.</source>
            <translation>Número de documentos del manuscrito.</translation>
        </message>
        <message>
            <source>Number of timelines in the project.</source>
            <translation>Número de cronologías del proyecto.</translation>
        </message>
        <message>
            <source>Reading ease</source>
            <translation>Facilidad de lectura</translation>
        </message>
        <message>
            <source>Reading time</source>
            <translation>Tiempo de lectura</translation>
        </message>
        <message>
            <source>Save as Image…</source>
            <translation>Guardar como imagen…</translation>
        </message>
        <message>
            <source>Share of classified prose that is dialogue (inside quotation marks) rather than narration.</source>
            <translation>Proporción de la prosa clasificada que es diálogo (entre comillas) y no narración.</translation>
        </message>
        <message>
            <source>Shortest document</source>
            <translation>Documento más corto</translation>
        </message>
        <message>
            <source>Timeline events</source>
            <translation>Eventos de la cronología</translation>
        </message>
        <message>
            <source>Timelines</source>
            <translation>Cronologías</translation>
        </message>
        <message>
            <source>Total auto-detected mentions of entities in the prose.</source>
            <translation>Total de menciones de entidades detectadas automáticamente en la prosa.</translation>
        </message>
        <message>
            <source>Total character count across every document.</source>
            <translation>Total de caracteres de todos los documentos.</translation>
        </message>
        <message>
            <source>Total characters</source>
            <translation>Caracteres totales</translation>
        </message>
        <message>
            <source>Total events across all timelines.</source>
            <translation>Total de eventos de todas las cronologías.</translation>
        </message>
        <message>
            <source>Total word count across every document.</source>
            <translation>Total de palabras de todos los documentos.</translation>
        </message>
        <message>
            <source>Total words</source>
            <translation>Palabras totales</translation>
        </message>
        <message>
            <source>Total worldbuilding entities in the codex.</source>
            <translation>Total de entidades del mundo en el códice.</translation>
        </message>
        <message>
            <source>Word count of the longest document.</source>
            <translation>Número de palabras del documento más largo.</translation>
        </message>
        <message>
            <source>Word count of the shortest document.</source>
            <translation>Número de palabras del documento más corto.</translation>
        </message>
        <message>
            <source>Words logged today across all documents.</source>
            <translation>Palabras registradas hoy en todos los documentos.</translation>
        </message>
        <message>
            <source>Words today</source>
            <translation>Palabras de hoy</translation>
        </message>
        <message>
            <source>Words written per day over the past year; the brighter the green, the busier the day.</source>
            <translation>Palabras escritas al día durante el último año; cuanto más brillante el verde, más activo el día.</translation>
        </message>
        <message>
            <source>Writing activity</source>
            <translation>Actividad de escritura</translation>
        </message>
        <message>
            <source>Writing streak</source>
            <translation>Racha de escritura</translation>
        </message>
        <message>
            <source>easy</source>
            <translation>fácil</translation>
        </message>
        <message>
            <source>fairly hard</source>
            <translation>bastante difícil</translation>
        </message>
        <message>
            <source>hard</source>
            <translation>difícil</translation>
        </message>
        <message>
            <source>plain</source>
            <translation>normal</translation>
        </message>
        <message>
            <source>under a minute</source>
            <translation>menos de un minuto</translation>
        </message>
        <message>
            <source>very easy</source>
            <translation>muy fácil</translation>
        </message>
        <message>
            <source>very hard</source>
            <translation>muy difícil</translation>
        </message>
        <message>
            <source>~%1 min</source>
            <translation>~%1 min</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::StylePanel</name>
        <message>
            <source>Adverb</source>
            <translation>Adverbio</translation>
        </message>
        <message>
            <source>Apply Suggestion: “%1”</source>
            <translation>Aplicar sugerencia: «%1»</translation>
        </message>
        <message>
            <source>Cliché</source>
            <translation>Cliché</translation>
        </message>
        <message>
            <source>Copy Description</source>
            <translation>Copiar descripción</translation>
        </message>
        <message>
            <source>Filler</source>
            <translation>Relleno</translation>
        </message>
        <message>
            <source>Go to Issue</source>
            <translation>Ir al problema</translation>
        </message>
        <message>
            <source>Ignore all %1 issues</source>
            <translation>Ignorar todos los problemas de %1</translation>
        </message>
        <message>
            <source>Ignore “%1”</source>
            <translation>Ignorar «%1»</translation>
        </message>
        <message>
            <source>No style issues found.</source>
            <translation>No se encontraron problemas de estilo.</translation>
        </message>
        <message>
            <source>No visible style issues (some are ignored).</source>
            <translation>No hay problemas de estilo visibles (algunos se ignoran).</translation>
        </message>
        <message>
            <source>Passive</source>
            <translation>Pasiva</translation>
        </message>
        <message>
            <source>Readability</source>
            <translation>Legibilidad</translation>
        </message>
        <message>
            <source>Repetition</source>
            <translation>Repetición</translation>
        </message>
        <message>
            <source>Stop ignoring style issues</source>
            <translation>Dejar de ignorar los problemas de estilo</translation>
        </message>
        <message>
            <source>Style</source>
            <translation>Estilo</translation>
        </message>
        <message>
            <source>Wordiness</source>
            <translation>Verbosidad</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::SubmissionsPanel</name>
        <message>
            <source>Agent</source>
            <translation>Agente</translation>
        </message>
        <message>
            <source>Contest</source>
            <translation>Concurso</translation>
        </message>
        <message>
            <source>Delete Submission</source>
            <translation>Eliminar envío</translation>
        </message>
        <message>
            <source>Delete this submission? This cannot be redone across a reload.</source>
            <translation>¿Eliminar este envío? No se podrá rehacer tras recargar.</translation>
        </message>
        <message>
            <source>Edit Submission…</source>
            <translation>Editar envío…</translation>
        </message>
        <message>
            <source>Magazine</source>
            <translation>Revista</translation>
        </message>
        <message>
            <source>New submission (agent / publisher / contest)…</source>
            <translation>Nuevo envío (agente / editorial / concurso)…</translation>
        </message>
        <message>
            <source>Other</source>
            <translation>Otro</translation>
        </message>
        <message>
            <source>Publisher</source>
            <translation>Editorial</translation>
        </message>
        <message>
            <source>Response due</source>
            <translation>Respuesta prevista</translation>
        </message>
        <message>
            <source>Sent to</source>
            <translation>Enviado a</translation>
        </message>
        <message>
            <source>Stage</source>
            <translation>Fase</translation>
        </message>
        <message>
            <source>Submitted</source>
            <translation>Enviado</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>Tipo</translation>
        </message>
        <message>
            <source>Work</source>
            <translation>Obra</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::TaskEditorDialog</name>
        <message>
            <source>(none)</source>
            <translation>(ninguno)</translation>
        </message>
        <message>
            <source>About</source>
            <translation>Sobre</translation>
        </message>
        <message>
            <source>Agent</source>
            <translation>Agente</translation>
        </message>
        <message>
            <source>Agent / publisher / contest name</source>
            <translation>Nombre del agente / editorial / concurso</translation>
        </message>
        <message>
            <source>Board</source>
            <translation>Tablero</translation>
        </message>
        <message>
            <source>Completed</source>
            <translation>Completada</translation>
        </message>
        <message>
            <source>Contest</source>
            <translation>Concurso</translation>
        </message>
        <message>
            <source>Details</source>
            <translation>Detalles</translation>
        </message>
        <message>
            <source>Details (optional)</source>
            <translation>Detalles (opcional)</translation>
        </message>
        <message>
            <source>Due</source>
            <translation>Vencimiento</translation>
        </message>
        <message>
            <source>Edit Task</source>
            <translation>Editar tarea</translation>
        </message>
        <message>
            <source>Has due date</source>
            <translation>Tiene fecha de vencimiento</translation>
        </message>
        <message>
            <source>Has submitted date</source>
            <translation>Tiene fecha de envío</translation>
        </message>
        <message>
            <source>High</source>
            <translation>Alta</translation>
        </message>
        <message>
            <source>Low</source>
            <translation>Baja</translation>
        </message>
        <message>
            <source>Magazine</source>
            <translation>Revista</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Notes</source>
            <translation>Notas</translation>
        </message>
        <message>
            <source>Other</source>
            <translation>Otro</translation>
        </message>
        <message>
            <source>Priority</source>
            <translation>Prioridad</translation>
        </message>
        <message>
            <source>Publisher</source>
            <translation>Editorial</translation>
        </message>
        <message>
            <source>Recipient type</source>
            <translation>Tipo de destinatario</translation>
        </message>
        <message>
            <source>Response, terms, reading fee…</source>
            <translation>Respuesta, condiciones, tarifa de lectura…</translation>
        </message>
        <message>
            <source>Sent to</source>
            <translation>Enviado a</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>Estado</translation>
        </message>
        <message>
            <source>Submission (leave blank for an ordinary task)</source>
            <translation>Envío (déjalo vacío para una tarea normal)</translation>
        </message>
        <message>
            <source>Submitted</source>
            <translation>Enviado</translation>
        </message>
        <message>
            <source>Title</source>
            <translation>Título</translation>
        </message>
        <message>
            <source>Urgent</source>
            <translation>Urgente</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::TaskListPanel</name>
        <message>
            <source>Delete Task</source>
            <translation>Eliminar tarea</translation>
        </message>
        <message>
            <source>Delete this task? This cannot be redone across a reload.</source>
            <translation>¿Eliminar esta tarea? No se podrá rehacer tras recargar.</translation>
        </message>
        <message>
            <source>Edit Task…</source>
            <translation>Editar tarea…</translation>
        </message>
        <message>
            <source>New task…</source>
            <translation>Nueva tarea…</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::TensionCurvePanel</name>
        <message>
            <source>%1 — tension %2/10</source>
            <translation>%1: tensión %2/10</translation>
        </message>
        <message>
            <source>Copy All as Text</source>
            <translation>Copiar todo como texto</translation>
        </message>
        <message>
            <source>Copy Scene Info</source>
            <translation>Copiar datos de la escena</translation>
        </message>
        <message>
            <source>Each scene's tension level (set in the document inspector) plotted in reading order, so you can see the story's rising and falling tension.</source>
            <translation>El nivel de tensión de cada escena (fijado en el inspector del documento) en orden de lectura, para ver cómo sube y baja la tensión de la historia.</translation>
        </message>
        <message>
            <source>Go to Scene</source>
            <translation>Ir a la escena</translation>
        </message>
        <message>
            <source>Rate scenes' tension to see the curve</source>
            <translation>Valora la tensión de las escenas para ver la curva</translation>
        </message>
        <message>
            <source>Save as Image…</source>
            <translation>Guardar como imagen…</translation>
        </message>
        <message>
            <source>Untitled</source>
            <translation>Sin título</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelineConflictPanel</name>
        <message>
            <source>Copy Description</source>
            <translation>Copiar descripción</translation>
        </message>
        <message>
            <source>Jump to Event</source>
            <translation>Ir al evento</translation>
        </message>
        <message>
            <source>Jump to Event %1</source>
            <translation>Ir al evento %1</translation>
        </message>
        <message>
            <source>Manage Continuity Rules…</source>
            <translation>Gestionar reglas de continuidad…</translation>
        </message>
        <message>
            <source>No timeline conflicts — your timeline is consistent.</source>
            <translation>No hay conflictos: tu cronología es coherente.</translation>
        </message>
        <message>
            <source>Re-check Timeline</source>
            <translation>Volver a comprobar la cronología</translation>
        </message>
        <message>
            <source>Suggest Fix with AI…</source>
            <translation>Proponer corrección con IA…</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelineController</name>
        <message>
            <source>%1 (copy)</source>
            <translation>%1 (copia)</translation>
        </message>
        <message>
            <source>(No layer)</source>
            <translation>(Sin capa)</translation>
        </message>
        <message>
            <source>(missing scene)</source>
            <translation>(escena que falta)</translation>
        </message>
        <message>
            <source>(no bookmarks yet)</source>
            <translation>(todavía no hay marcadores)</translation>
        </message>
        <message>
            <source>(unnamed bookmark)</source>
            <translation>(marcador sin nombre)</translation>
        </message>
        <message>
            <source>(unnamed lane)</source>
            <translation>(carril sin nombre)</translation>
        </message>
        <message>
            <source>(unnamed series)</source>
            <translation>(serie sin nombre)</translation>
        </message>
        <message>
            <source>+ Event</source>
            <translation>+ Evento</translation>
        </message>
        <message>
            <source>+ Timeline</source>
            <translation>+ Cronología</translation>
        </message>
        <message>
            <source>Bookmarks ▾</source>
            <translation>Marcadores ▾</translation>
        </message>
        <message>
            <source>By character</source>
            <translation>Por personaje</translation>
        </message>
        <message>
            <source>By location</source>
            <translation>Por lugar</translation>
        </message>
        <message>
            <source>By tag</source>
            <translation>Por etiqueta</translation>
        </message>
        <message>
            <source>By timeline</source>
            <translation>Por cronología</translation>
        </message>
        <message>
            <source>Choose a span of at least one year.</source>
            <translation>Elige un intervalo de al menos un año.</translation>
        </message>
        <message>
            <source>Clear Colour</source>
            <translation>Quitar color</translation>
        </message>
        <message>
            <source>Collapse</source>
            <translation>Contraer</translation>
        </message>
        <message>
            <source>Colour by character</source>
            <translation>Colorear por personaje</translation>
        </message>
        <message>
            <source>Colour by location</source>
            <translation>Colorear por lugar</translation>
        </message>
        <message>
            <source>Colour by status</source>
            <translation>Colorear por estado</translation>
        </message>
        <message>
            <source>Colour by tag</source>
            <translation>Colorear por etiqueta</translation>
        </message>
        <message>
            <source>Colour ▾</source>
            <translation>Color ▾</translation>
        </message>
        <message>
            <source>Compare…</source>
            <translation>Comparar…</translation>
        </message>
        <message>
            <source>Could not write the timeline export to %1.</source>
            <translation>No se pudo escribir la exportación de la cronología en %1.</translation>
        </message>
        <message>
            <source>Create a timeline first.</source>
            <translation>Crea primero una cronología.</translation>
        </message>
        <message>
            <source>Delete Event</source>
            <translation>Eliminar evento</translation>
        </message>
        <message>
            <source>Delete “%1”? Edit › Undo will restore it.</source>
            <translation>¿Eliminar «%1»? Editar › Deshacer lo restaurará.</translation>
        </message>
        <message>
            <source>Density, sizing, labels, and what the timeline draws</source>
            <translation>Densidad, tamaños, etiquetas y lo que dibuja la cronología</translation>
        </message>
        <message>
            <source>Detail</source>
            <translation>Detalle</translation>
        </message>
        <message>
            <source>Duplicate Event</source>
            <translation>Duplicar evento</translation>
        </message>
        <message>
            <source>Edit Calendar</source>
            <translation>Editar calendario</translation>
        </message>
        <message>
            <source>Edit Calendar…</source>
            <translation>Editar calendario…</translation>
        </message>
        <message>
            <source>Edit Event…</source>
            <translation>Editar evento…</translation>
        </message>
        <message>
            <source>Event Colour</source>
            <translation>Color del evento</translation>
        </message>
        <message>
            <source>Expand</source>
            <translation>Expandir</translation>
        </message>
        <message>
            <source>Export Timeline</source>
            <translation>Exportar cronología</translation>
        </message>
        <message>
            <source>Export the timeline to an image or PDF at a chosen span, for print or a wall</source>
            <translation>Exportar la cronología a una imagen o un PDF en un intervalo elegido, para imprimir o para la pared</translation>
        </message>
        <message>
            <source>Export…</source>
            <translation>Exportar…</translation>
        </message>
        <message>
            <source>Filter (%1) ▾</source>
            <translation>Filtro (%1) ▾</translation>
        </message>
        <message>
            <source>Filter ▾</source>
            <translation>Filtro ▾</translation>
        </message>
        <message>
            <source>Fit</source>
            <translation>Ajustar</translation>
        </message>
        <message>
            <source>From year</source>
            <translation>Desde el año</translation>
        </message>
        <message>
            <source>Generate Timeline</source>
            <translation>Generar cronología</translation>
        </message>
        <message>
            <source>Generate from Scenes</source>
            <translation>Generar desde las escenas</translation>
        </message>
        <message>
            <source>Go to Date…</source>
            <translation>Ir a la fecha…</translation>
        </message>
        <message>
            <source>Group ▾</source>
            <translation>Agrupar ▾</translation>
        </message>
        <message>
            <source>Hide lane</source>
            <translation>Ocultar carril</translation>
        </message>
        <message>
            <source>Hide series</source>
            <translation>Ocultar serie</translation>
        </message>
        <message>
            <source>Jump to a date in this project's calendar</source>
            <translation>Salta a una fecha del calendario de este proyecto</translation>
        </message>
        <message>
            <source>Lanes (%1) ▾</source>
            <translation>Carriles (%1) ▾</translation>
        </message>
        <message>
            <source>Lanes ▾</source>
            <translation>Carriles ▾</translation>
        </message>
        <message>
            <source>Large (2x)</source>
            <translation>Grande (2x)</translation>
        </message>
        <message>
            <source>Layers (%1) ▾</source>
            <translation>Capas (%1) ▾</translation>
        </message>
        <message>
            <source>Layers ▾</source>
            <translation>Capas ▾</translation>
        </message>
        <message>
            <source>Lifespans</source>
            <translation>Vidas</translation>
        </message>
        <message>
            <source>Manage Bookmarks…</source>
            <translation>Gestionar marcadores…</translation>
        </message>
        <message>
            <source>Manage Eras…</source>
            <translation>Gestionar eras…</translation>
        </message>
        <message>
            <source>Manage Markers…</source>
            <translation>Gestionar marcas…</translation>
        </message>
        <message>
            <source>Manage Presets…</source>
            <translation>Gestionar vistas guardadas…</translation>
        </message>
        <message>
            <source>Manage Reckonings…</source>
            <translation>Gestionar cómputos…</translation>
        </message>
        <message>
            <source>Manage Timelines…</source>
            <translation>Gestionar cronologías…</translation>
        </message>
        <message>
            <source>Manage ▾</source>
            <translation>Gestionar ▾</translation>
        </message>
        <message>
            <source>Move Down</source>
            <translation>Bajar</translation>
        </message>
        <message>
            <source>Move Up</source>
            <translation>Subir</translation>
        </message>
        <message>
            <source>Move event</source>
            <translation>Mover evento</translation>
        </message>
        <message>
            <source>Move events</source>
            <translation>Mover eventos</translation>
        </message>
        <message>
            <source>Name this span (for example, Act Two, or the war)</source>
            <translation>Ponle nombre a este tramo (por ejemplo, Segundo acto, o la guerra)</translation>
        </message>
        <message>
            <source>New Event</source>
            <translation>Nuevo evento</translation>
        </message>
        <message>
            <source>New Event…</source>
            <translation>Nuevo evento…</translation>
        </message>
        <message>
            <source>New Timeline</source>
            <translation>Nueva cronología</translation>
        </message>
        <message>
            <source>No colour coding</source>
            <translation>Sin código de colores</translation>
        </message>
        <message>
            <source>No lanes to arrange</source>
            <translation>No hay carriles que ordenar</translation>
        </message>
        <message>
            <source>No lanes to filter</source>
            <translation>No hay carriles que filtrar</translation>
        </message>
        <message>
            <source>No layers yet</source>
            <translation>Todavía no hay capas</translation>
        </message>
        <message>
            <source>No scenes have a date yet. Set a scene date in Document Info.</source>
            <translation>Ninguna escena tiene fecha todavía. Indica la fecha de una escena en Información del documento.</translation>
        </message>
        <message>
            <source>Open Scene</source>
            <translation>Abrir escena</translation>
        </message>
        <message>
            <source>PNG Image (*.png);;PDF Document (*.pdf)</source>
            <translation>Imagen PNG (*.png);;Documento PDF (*.pdf)</translation>
        </message>
        <message>
            <source>Poster (8x)</source>
            <translation>Póster (8x)</translation>
        </message>
        <message>
            <source>Preset name:</source>
            <translation>Nombre de la vista:</translation>
        </message>
        <message>
            <source>Presets ▾</source>
            <translation>Vistas ▾</translation>
        </message>
        <message>
            <source>Reckoning</source>
            <translation>Cómputo</translation>
        </message>
        <message>
            <source>Reorder timeline event</source>
            <translation>Reordenar evento de la cronología</translation>
        </message>
        <message>
            <source>Reset lane arrangement</source>
            <translation>Restablecer el orden de los carriles</translation>
        </message>
        <message>
            <source>Reset series arrangement</source>
            <translation>Restablecer el orden de las series</translation>
        </message>
        <message>
            <source>Resize event</source>
            <translation>Cambiar duración del evento</translation>
        </message>
        <message>
            <source>Save Bookmark</source>
            <translation>Guardar marcador</translation>
        </message>
        <message>
            <source>Save Current View as Preset…</source>
            <translation>Guardar la vista actual como predefinida…</translation>
        </message>
        <message>
            <source>Save Timeline Preset</source>
            <translation>Guardar vista de la cronología</translation>
        </message>
        <message>
            <source>Save current span…</source>
            <translation>Guardar el tramo actual…</translation>
        </message>
        <message>
            <source>Save the span you are looking at, or jump to a saved one</source>
            <translation>Guarda el tramo que estás viendo o salta a uno guardado</translation>
        </message>
        <message>
            <source>Screen (1x)</source>
            <translation>Pantalla (1x)</translation>
        </message>
        <message>
            <source>Series</source>
            <translation>Series</translation>
        </message>
        <message>
            <source>Set Colour…</source>
            <translation>Definir color…</translation>
        </message>
        <message>
            <source>Show all lanes</source>
            <translation>Mostrar todos los carriles</translation>
        </message>
        <message>
            <source>Show all layers</source>
            <translation>Mostrar todas las capas</translation>
        </message>
        <message>
            <source>Show entity lifespans (born–died) as bars on their own lanes</source>
            <translation>Muestra la vida de las entidades (nacimiento–muerte) como barras en sus propios carriles</translation>
        </message>
        <message>
            <source>Show every event (Ctrl+0)</source>
            <translation>Mostrar todos los eventos (Ctrl+0)</translation>
        </message>
        <message>
            <source>Show timeline dates in a chosen reckoning</source>
            <translation>Muestra las fechas de la cronología en el cómputo elegido</translation>
        </message>
        <message>
            <source>Single lane</source>
            <translation>Un solo carril</translation>
        </message>
        <message>
            <source>Timeline</source>
            <translation>Cronología</translation>
        </message>
        <message>
            <source>Title:</source>
            <translation>Título:</translation>
        </message>
        <message>
            <source>To year</source>
            <translation>Hasta el año</translation>
        </message>
        <message>
            <source>View…</source>
            <translation>Vista…</translation>
        </message>
        <message>
            <source>Wall (4x)</source>
            <translation>Pared (4x)</translation>
        </message>
        <message>
            <source>What does this colour mean? (optional)</source>
            <translation>¿Qué significa este color? (opcional)</translation>
        </message>
        <message>
            <source>Zoom in (Ctrl++)</source>
            <translation>Ampliar (Ctrl++)</translation>
        </message>
        <message>
            <source>Zoom out (Ctrl+-)</source>
            <translation>Reducir (Ctrl+-)</translation>
        </message>
        <message>
            <source>this event</source>
            <translation>este evento</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelineEventDialog</name>
        <message>
            <source> d</source>
            <translation> d</translation>
        </message>
        <message>
            <source> h</source>
            <translation> h</translation>
        </message>
        <message>
            <source> m</source>
            <translation> min</translation>
        </message>
        <message>
            <source>(none)</source>
            <translation>(ninguno)</translation>
        </message>
        <message>
            <source>(untitled event)</source>
            <translation>(evento sin título)</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Añadir</translation>
        </message>
        <message>
            <source>After</source>
            <translation>Después de</translation>
        </message>
        <message>
            <source>After this date</source>
            <translation>Después de esta fecha</translation>
        </message>
        <message>
            <source>Before</source>
            <translation>Antes de</translation>
        </message>
        <message>
            <source>Before this date</source>
            <translation>Antes de esta fecha</translation>
        </message>
        <message>
            <source>Circa (approximate)</source>
            <translation>Hacia (aproximada)</translation>
        </message>
        <message>
            <source>Constraints</source>
            <translation>Restricciones</translation>
        </message>
        <message>
            <source>Date certainty</source>
            <translation>Certeza de la fecha</translation>
        </message>
        <message>
            <source>Description</source>
            <translation>Descripción</translation>
        </message>
        <message>
            <source>Duration</source>
            <translation>Duración</translation>
        </message>
        <message>
            <source>During</source>
            <translation>Durante</translation>
        </message>
        <message>
            <source>Exact date</source>
            <translation>Fecha exacta</translation>
        </message>
        <message>
            <source>How certain the date is; an uncertain date draws as a soft band, not a crisp point</source>
            <translation>Hasta qué punto es segura la fecha; una fecha incierta se dibuja como una banda difusa, no como un punto nítido</translation>
        </message>
        <message>
            <source>Layer</source>
            <translation>Capa</translation>
        </message>
        <message>
            <source>Location</source>
            <translation>Ubicación</translation>
        </message>
        <message>
            <source>Parent event</source>
            <translation>Evento padre</translation>
        </message>
        <message>
            <source>Participants</source>
            <translation>Participantes</translation>
        </message>
        <message>
            <source>Relative constraints: a broken one is flagged in Conflicts, and moving the other event drags this one along. Select a row and press Delete to remove it.</source>
            <translation>Restricciones relativas: si una se incumple aparece en Conflictos, y al mover el otro evento este se desplaza con él. Selecciona una fila y pulsa Supr para quitarla.</translation>
        </message>
        <message>
            <source>Scenes</source>
            <translation>Escenas</translation>
        </message>
        <message>
            <source>Sometime during</source>
            <translation>En algún momento durante</translation>
        </message>
        <message>
            <source>Start</source>
            <translation>Empezar</translation>
        </message>
        <message>
            <source>This event is</source>
            <translation>Este evento es</translation>
        </message>
        <message>
            <source>Timeline</source>
            <translation>Cronología</translation>
        </message>
        <message>
            <source>Timeline Event</source>
            <translation>Evento de la cronología</translation>
        </message>
        <message>
            <source>Title</source>
            <translation>Título</translation>
        </message>
        <message>
            <source>What happens…</source>
            <translation>Qué ocurre…</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelinePanel</name>
        <message>
            <source>%1 day</source>
            <translation>%1 día</translation>
        </message>
        <message>
            <source>%1 days</source>
            <translation>%1 días</translation>
        </message>
        <message>
            <source>%1 hour</source>
            <translation>%1 hora</translation>
        </message>
        <message>
            <source>%1 hours</source>
            <translation>%1 horas</translation>
        </message>
        <message>
            <source>%1 more</source>
            <translation>%1 más</translation>
        </message>
        <message>
            <source>%1 year</source>
            <translation>%1 año</translation>
        </message>
        <message>
            <source>%1 years</source>
            <translation>%1 años</translation>
        </message>
        <message numerus="yes">
            <source>%n event(s) not shown here:</source>
            <translation>
                <numerusform>%n evento no se muestra aquí:</numerusform>
                <numerusform>%n eventos no se muestran aquí:</numerusform>
            </translation>
        </message>
        <message>
            <source>(No character)</source>
            <translation>(Sin personaje)</translation>
        </message>
        <message>
            <source>(No location)</source>
            <translation>(Sin lugar)</translation>
        </message>
        <message>
            <source>(No tag)</source>
            <translation>(Sin etiqueta)</translation>
        </message>
        <message>
            <source>(Ungrouped)</source>
            <translation>(Sin agrupar)</translation>
        </message>
        <message>
            <source>(untitled event)</source>
            <translation>(evento sin título)</translation>
        </message>
        <message numerus="yes">
            <source>+%n more</source>
            <translation>
                <numerusform>+%n más</numerusform>
                <numerusform>+%n más</numerusform>
            </translation>
        </message>
        <message>
            <source>All events</source>
            <translation>Todos los eventos</translation>
        </message>
        <message>
            <source>Click to open one.</source>
            <translation>Haz clic para abrir uno.</translation>
        </message>
        <message>
            <source>Fit in View</source>
            <translation>Ajustar a la vista</translation>
        </message>
        <message>
            <source>Lifespans</source>
            <translation>Vidas</translation>
        </message>
        <message>
            <source>Linked scenes: %1</source>
            <translation>Escenas enlazadas: %1</translation>
        </message>
        <message>
            <source>Location: %1</source>
            <translation>Lugar: %1</translation>
        </message>
        <message>
            <source>No details</source>
            <translation>Sin detalles</translation>
        </message>
        <message numerus="yes">
            <source>No events in this range. %n event(s) lie outside it.</source>
            <translation>
                <numerusform>No hay eventos en este intervalo. %n evento queda fuera.</numerusform>
                <numerusform>No hay eventos en este intervalo. %n eventos quedan fuera.</numerusform>
            </translation>
        </message>
        <message>
            <source>No timelines yet</source>
            <translation>Todavía no hay cronologías</translation>
        </message>
        <message>
            <source>Participants: %1</source>
            <translation>Participantes: %1</translation>
        </message>
        <message>
            <source>Primary</source>
            <translation>Principal</translation>
        </message>
        <message>
            <source>Primary (%1)</source>
            <translation>Principal (%1)</translation>
        </message>
        <message>
            <source>Timeline position</source>
            <translation>Posición en la cronología</translation>
        </message>
        <message>
            <source>Untitled event</source>
            <translation>Evento sin título</translation>
        </message>
        <message>
            <source>after </source>
            <translation>después de </translation>
        </message>
        <message numerus="yes">
            <source>and %n more</source>
            <translation>
                <numerusform>y %n más</numerusform>
                <numerusform>y %n más</numerusform>
            </translation>
        </message>
        <message>
            <source>before </source>
            <translation>antes de </translation>
        </message>
        <message>
            <source>c. </source>
            <translation>h. </translation>
        </message>
        <message>
            <source>during </source>
            <translation>durante </translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::TimelineViewSettingsDialog</name>
        <message>
            <source> px</source>
            <translation> px</translation>
        </message>
        <message>
            <source>A fixed pill row height, or Auto to size from the text</source>
            <translation>Una altura fija de fila, o Automática para ajustarla al texto</translation>
        </message>
        <message>
            <source>Area</source>
            <translation>Área</translation>
        </message>
        <message>
            <source>Auto</source>
            <translation>Automática</translation>
        </message>
        <message>
            <source>Axis minor ticks</source>
            <translation>Marcas secundarias del eje</translation>
        </message>
        <message>
            <source>Bar thickness</source>
            <translation>Grosor de las barras</translation>
        </message>
        <message>
            <source>Comfortable</source>
            <translation>Holgada</translation>
        </message>
        <message>
            <source>Compact</source>
            <translation>Compacta</translation>
        </message>
        <message>
            <source>Conflict marks</source>
            <translation>Marcas de conflicto</translation>
        </message>
        <message>
            <source>Default</source>
            <translation>Predeterminado</translation>
        </message>
        <message>
            <source>Density</source>
            <translation>Densidad</translation>
        </message>
        <message>
            <source>Density strip</source>
            <translation>Franja de densidad</translation>
        </message>
        <message>
            <source>How a quantitative series is drawn: a smooth line, a filled area, or a step function</source>
            <translation>Cómo se dibuja una serie cuantitativa: una línea suave, un área rellena o una función escalonada</translation>
        </message>
        <message>
            <source>How tightly lanes and events pack</source>
            <translation>Lo apretados que se colocan carriles y eventos</translation>
        </message>
        <message>
            <source>Line</source>
            <translation>Línea</translation>
        </message>
        <message>
            <source>Ordinal (sequence) mode -- order events without dates</source>
            <translation>Modo ordinal (secuencia): ordena los eventos sin fechas</translation>
        </message>
        <message>
            <source>Row height</source>
            <translation>Altura de fila</translation>
        </message>
        <message>
            <source>Series shape</source>
            <translation>Forma de la serie</translation>
        </message>
        <message>
            <source>Show</source>
            <translation>Mostrar</translation>
        </message>
        <message>
            <source>Stepped</source>
            <translation>Escalonada</translation>
        </message>
        <message>
            <source>The thickness of a duration bar on the axis, or Default</source>
            <translation>El grosor de una barra de duración en el eje, o Predeterminado</translation>
        </message>
        <message>
            <source>Timeline View Settings</source>
            <translation>Ajustes de vista de la cronología</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::UpdateFlow</name>
        <message>
            <source>Cancel</source>
            <translation>Cancelar</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::VersionHistoryDialog</name>
        <message>
            <source>%1  —  %2</source>
            <translation>%1  —  %2</translation>
        </message>
        <message numerus="yes">
            <source>%n line(s) added, %1 removed since this snapshot.</source>
            <translation>
                <numerusform>%n línea añadida y %1 eliminadas desde esta instantánea.</numerusform>
                <numerusform>%n líneas añadidas y %1 eliminadas desde esta instantánea.</numerusform>
            </translation>
        </message>
        <message>
            <source>(untitled)</source>
            <translation>(sin título)</translation>
        </message>
        <message>
            <source>Before restoring "%1"</source>
            <translation>Antes de restaurar «%1»</translation>
        </message>
        <message>
            <source>Changes from the selected snapshot to the current draft:</source>
            <translation>Cambios de la instantánea seleccionada al borrador actual:</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Cerrar</translation>
        </message>
        <message>
            <source>Delete Selected</source>
            <translation>Eliminar selección</translation>
        </message>
        <message>
            <source>Delete Snapshot</source>
            <translation>Eliminar instantánea</translation>
        </message>
        <message>
            <source>Delete this snapshot? This cannot be redone across a reload.</source>
            <translation>¿Eliminar esta instantánea? No se podrá rehacer tras recargar.</translation>
        </message>
        <message>
            <source>Name this snapshot:</source>
            <translation>Nombre de esta instantánea:</translation>
        </message>
        <message>
            <source>Restore "%1"? The current draft is snapshotted first, then replaced.</source>
            <translation>¿Restaurar «%1»? Primero se guarda una instantánea del borrador actual y después se sustituye.</translation>
        </message>
        <message>
            <source>Restore Selected</source>
            <translation>Restaurar selección</translation>
        </message>
        <message>
            <source>Restore Snapshot</source>
            <translation>Restaurar instantánea</translation>
        </message>
        <message>
            <source>Restore version</source>
            <translation>Restaurar versión</translation>
        </message>
        <message>
            <source>Select a snapshot to compare it with the current draft.</source>
            <translation>Selecciona una instantánea para compararla con el borrador actual.</translation>
        </message>
        <message>
            <source>Snapshot %1</source>
            <translation>Instantánea %1</translation>
        </message>
        <message>
            <source>Snapshot Current Draft</source>
            <translation>Instantánea del borrador actual</translation>
        </message>
        <message>
            <source>Snapshot Current…</source>
            <translation>Instantánea actual…</translation>
        </message>
        <message>
            <source>Snapshots (newest first):</source>
            <translation>Instantáneas (las más recientes primero):</translation>
        </message>
        <message>
            <source>Version History</source>
            <translation>Historial de versiones</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::WelcomeDialog</name>
        <message>
            <source>A guided walkthrough of the main panels and what they do</source>
            <translation>Un recorrido guiado por los paneles principales y lo que hacen</translation>
        </message>
        <message>
            <source>A writing and worldbuilding workspace where your prose and the world behind it stay in sync. Pick a starting point:</source>
            <translation>Un espacio para escribir y construir mundos donde tu prosa y el mundo que hay detrás se mantienen sincronizados. Elige por dónde empezar:</translation>
        </message>
        <message>
            <source>Begin from an empty page and build as you go.</source>
            <translation>Empieza con una página en blanco y construye sobre la marcha.</translation>
        </message>
        <message>
            <source>Continue work in a project folder you already have.</source>
            <translation>Sigue trabajando en una carpeta de proyecto que ya tienes.</translation>
        </message>
        <message>
            <source>Explore a small ready-made world -- a codex, a chapter, and an outline.</source>
            <translation>Explora un pequeño mundo ya hecho: un códice, un capítulo y un esquema.</translation>
        </message>
        <message>
            <source>Maybe later</source>
            <translation>Quizá más tarde</translation>
        </message>
        <message>
            <source>New from a template…</source>
            <translation>Nuevo desde una plantilla…</translation>
        </message>
        <message>
            <source>Open an existing project…</source>
            <translation>Abrir un proyecto existente…</translation>
        </message>
        <message>
            <source>Open the sample project</source>
            <translation>Abrir el proyecto de ejemplo</translation>
        </message>
        <message>
            <source>Start from a Novel, Screenplay, or Campaign starter pack.</source>
            <translation>Empieza con un paquete inicial de Novela, Guion o Campaña.</translation>
        </message>
        <message>
            <source>Start with a blank project</source>
            <translation>Empezar con un proyecto en blanco</translation>
        </message>
        <message>
            <source>Take a quick tour of the workspace</source>
            <translation>Hacer un recorrido rápido por el espacio de trabajo</translation>
        </message>
        <message>
            <source>Theme:</source>
            <translation>Tema:</translation>
        </message>
        <message>
            <source>Welcome to Kestrine</source>
            <translation>Te damos la bienvenida a Kestrine</translation>
        </message>
    </context>
    <context>
        <name>ks::desktop::WritingHeatmap</name>
        <message>
            <source>%1 words on %2</source>
            <translation>%1 palabras el %2</translation>
        </message>
        <message>
            <source>1 word on %1</source>
            <translation>1 palabra el %1</translation>
        </message>
    </context>
</TS>
