#include "app/script/scriptrunner.h"

#include "app/storage/settings.h"

#include <QJSEngine>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ks::app {

namespace {

const QString kBufferName = QStringLiteral("__ksConsoleBuffer");
const QString kMacrosKey = QStringLiteral("scripts/macros");

// Routes log, info, debug, warn and error into the buffer global; the other console methods
// stay the engine's own. Wrapped in a function so that it leaves no names behind.
const char* const kConsoleShim = R"JS(
(function () {
    var root = (function () { return this; })();
    function piece(value) {
        if (value === null)
            return "null";
        if (value === undefined)
            return "undefined";
        if (typeof value === "object") {
            try {
                return JSON.stringify(value);
            } catch (e) {
                return String(value);
            }
        }
        return String(value);
    }
    function emit(prefix, args) {
        var pieces = [];
        for (var i = 0; i < args.length; ++i)
            pieces.push(piece(args[i]));
        var current = typeof root.__ksConsoleBuffer === "string" ? root.__ksConsoleBuffer : "";
        root.__ksConsoleBuffer = current + prefix + pieces.join(" ") + "\n";
    }
    console.log = function () { emit("", arguments); };
    console.info = function () { emit("", arguments); };
    console.debug = function () { emit("", arguments); };
    console.warn = function () { emit("[warn] ", arguments); };
    console.error = function () { emit("[error] ", arguments); };
})();
)JS";

// A thrown value as the console would print it: objects and arrays as JSON (their String
// conversion when that fails, as for a cyclic object), anything else as its String conversion.
QString thrownValueText(QJSEngine& engine, const QJSValue& value)
{
    if (value.isObject()) {
        const QJSValue json = engine.globalObject()
                                  .property(QStringLiteral("JSON"))
                                  .property(QStringLiteral("stringify"))
                                  .call({value});
        if (json.isString())
            return json.toString();
    }
    return value.toString();
}

// The line of the innermost frame of an engine stack trace, whose entries read
// "function:line:column:file"; 0 when it cannot be read.
int innermostLine(const QStringList& trace)
{
    const QStringList fields = trace.constFirst().split(u':');
    return fields.size() >= 4 ? fields.at(fields.size() - 3).toInt() : 0;
}

// Interrupts the engine when the run has not finished in time. The caller finishes it (or
// it gives up waiting) before run() returns, so it never outlives the run.
class Watchdog
{
public:
    // fired is set when the watchdog stopped the script; read it once the watchdog is gone.
    Watchdog(QJSEngine& engine, int timeoutMs, std::atomic<bool>& fired)
        : thread_([this, &engine, timeoutMs, &fired] {
              std::unique_lock lock(mutex_);
              const bool done = finishedSignal_.wait_for(
                  lock, std::chrono::milliseconds(timeoutMs), [this] { return finished_; });
              if (!done) {
                  fired = true;
                  engine.setInterrupted(true);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        finishedSignal_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable finishedSignal_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace

ScriptRunner::ScriptRunner() : engine_(std::make_unique<QJSEngine>())
{
    engine_->installExtensions(QJSEngine::ConsoleExtension);
    engine_->evaluate(QString::fromUtf8(kConsoleShim), QString(), 1);
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::expose(const QString& name, QObject* object)
{
    if (!object || name.isEmpty())
        return;
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    engine_->globalObject().setProperty(name, engine_->newQObject(object));
}

void ScriptRunner::withdraw(const QString& name)
{
    if (!name.isEmpty())
        engine_->globalObject().setProperty(name, QJSValue(QJSValue::UndefinedValue));
}

ScriptResult ScriptRunner::run(const QString& script)
{
    engine_->setInterrupted(false);
    engine_->globalObject().setProperty(kBufferName, QString());

    // The engine hands back a thrown value like a returned one; only the stack trace, which
    // it fills for an uncaught throw alone, tells them apart.
    QJSValue returned;
    QStringList thrownAt;
    std::atomic<bool> stopped = false;
    if (timeoutMs_ > 0) {
        Watchdog watchdog(*engine_, timeoutMs_, stopped);
        returned = engine_->evaluate(script, QString(), 1, &thrownAt);
    } else {
        returned = engine_->evaluate(script, QString(), 1, &thrownAt);
    }

    ScriptResult result;
    result.output = engine_->globalObject().property(kBufferName).toString();
    while (result.output.endsWith(QLatin1Char('\n')))
        result.output.chop(1);

    // A script that ended by itself just as the limit came is not taken for a stopped one.
    if (stopped && returned.isError()) {
        // The engine reports the stop as an error of its own ("Error: Interrupted", line 0),
        // which says nothing of why.
        result.ok = false;
        result.timedOut = true;
        result.error = QStringLiteral("The script was stopped: it ran longer than %1 seconds.")
                           .arg(timeoutMs_ / 1000);
    } else if (returned.isError()) {
        result.ok = false;
        result.error = QStringLiteral("%1: %2 (line %3)")
                           .arg(returned.property(QStringLiteral("name")).toString(),
                                returned.property(QStringLiteral("message")).toString(),
                                QString::number(
                                    returned.property(QStringLiteral("lineNumber")).toInt()));
    } else if (!thrownAt.isEmpty()) {
        // throw 'boom' or throw {code: 7}: as much a failure as a thrown Error.
        result.ok = false;
        result.error = QStringLiteral("Uncaught exception: %1 (line %2)")
                           .arg(thrownValueText(*engine_, returned),
                                QString::number(innermostLine(thrownAt)));
    } else {
        result.ok = true;
        if (!returned.isUndefined())
            result.value = returned.toString();
    }
    return result;
}

std::vector<ScriptMacro> exampleScripts()
{
    return {
        {QStringLiteral("Set a field on every entity"),
         QStringLiteral("// Sets the Status field of every codex entity to Draft.\n"
                        "var ids = world.entityIds();\n"
                        "for (var i = 0; i < ids.length; i++)\n"
                        "    world.setField(ids[i], 'Status', 'Draft');\n"
                        "console.log('Updated ' + ids.length + ' entities.');\n")},
        {QStringLiteral("List entities missing a Summary"),
         QStringLiteral("// Lists the codex entities whose Summary field is empty.\n"
                        "var list = world.entities();\n"
                        "var missing = 0;\n"
                        "for (var i = 0; i < list.length; i++) {\n"
                        "    if (world.field(list[i].id, 'Summary') === '') {\n"
                        "        console.log(list[i].name);\n"
                        "        missing++;\n"
                        "    }\n"
                        "}\n"
                        "console.log(missing + ' entities have no Summary.');\n")},
        {QStringLiteral("List all documents"),
         QStringLiteral("// Lists every document with its kind.\n"
                        "var docs = world.documents();\n"
                        "for (var i = 0; i < docs.length; i++)\n"
                        "    console.log(docs[i].title + '  [' + docs[i].kind + ']');\n"
                        "console.log(docs.length + ' documents.');\n")},
    };
}

std::vector<ScriptMacro> loadScriptMacros(const Settings& settings)
{
    const std::optional<QString> stored = settings.value(kMacrosKey);
    if (!stored || stored->isEmpty())
        return exampleScripts();
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray())
        return exampleScripts();
    std::vector<ScriptMacro> macros;
    for (const QJsonValue& element : document.array()) {
        const QJsonObject object = element.toObject();
        macros.push_back({object.value(QStringLiteral("name")).toString(),
                          object.value(QStringLiteral("script")).toString()});
    }
    if (macros.empty())
        return exampleScripts();
    return macros;
}

void saveScriptMacros(Settings& settings, const std::vector<ScriptMacro>& macros)
{
    if (macros.empty()) {
        settings.remove(kMacrosKey);
        return;
    }
    QJsonArray array;
    for (const ScriptMacro& macro : macros)
        array.append(QJsonObject{{QStringLiteral("name"), macro.name},
                                 {QStringLiteral("script"), macro.script}});
    settings.setValue(kMacrosKey,
                      QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

} // namespace ks::app
