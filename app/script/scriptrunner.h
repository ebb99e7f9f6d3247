#pragma once
// The engine side of the macro console: one JavaScript engine whose console writes into a
// text buffer, runs under a watchdog that aborts a script after five seconds, and hands
// back the result, the error and the console output. Also the user's named macros in the
// settings store and the examples the program ships with.

#include <QString>

#include <memory>
#include <vector>

class QJSEngine;
class QObject;

namespace ks::app {

class Settings;

struct ScriptResult
{
    // False when the evaluation returned an Error object or the script threw any value.
    bool ok = false;
    // The returned value as text; empty for undefined and after a failure.
    QString value;
    // "name: message (line N)" on failure, "Uncaught exception: value (line N)" for a thrown
    // value that is no Error, "The script was stopped: it ran longer than N seconds." when
    // the watchdog stopped it; empty otherwise.
    QString error;
    // What the script wrote through the console in this run, without trailing line feeds.
    QString output;
    // The watchdog stopped the script at its time limit; error then says so.
    bool timedOut = false;
};

struct ScriptMacro
{
    QString name;
    QString script;

    friend bool operator==(const ScriptMacro&, const ScriptMacro&) = default;
};

// Runs scripts on the calling thread, which must be the thread that owns whatever is
// exposed. One engine serves every run, so globals that a script defines stay defined.
class ScriptRunner
{
public:
    ScriptRunner();
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Makes the object a global of that name; the caller keeps ownership, the engine never
    // deletes it. Nothing happens for a null object or an empty name.
    void expose(const QString& name, QObject* object);
    // Makes the global of that name undefined, so scripts can no longer reach an object the
    // caller is about to destroy.
    void withdraw(const QString& name);

    // Blocks until the script ends or the watchdog aborts it.
    ScriptResult run(const QString& script);

    int timeoutMs() const { return timeoutMs_; }

private:
    std::unique_ptr<QJSEngine> engine_;
    int timeoutMs_ = 5000;
};

std::vector<ScriptMacro> exampleScripts();
// The macros under "scripts/macros"; the examples when the key is absent, empty, not a JSON
// array or an empty array.
std::vector<ScriptMacro> loadScriptMacros(const Settings& settings);
// An empty list removes the key, so that the next load yields the examples.
void saveScriptMacros(Settings& settings, const std::vector<ScriptMacro>& macros);

} // namespace ks::app
