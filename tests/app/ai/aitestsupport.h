#pragma once
// Small helpers for the AI tests: predictable ids, objects added straight into a project,
// the project's stored form for "nothing changed" checks, a scripted chat provider and a
// way to wait for a worker's future while the GUI thread keeps serving queued calls.

#include "app/ai/chatcompletions.h"
#include "app/ai/httpaiprovider.h"
#include "app/storage/categoryfile.h"
#include "app/storage/objectfiles.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace ks::test {

// A valid id whose text ends in the number, so the id order is the numeric order.
inline core::ContentId nid(int number)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

template <typename T, typename... Args>
T& add(core::Project& project, Args&&... args)
{
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *object;
    EXPECT_TRUE(project.addObject(std::move(object)));
    return ref;
}

inline core::Entity& addEntity(core::Project& project, int number, const QString& name,
                               const core::ContentId& category = {})
{
    return add<core::Entity>(project, nid(number), category, name);
}

inline core::Document& addDocument(core::Project& project, int number, const QString& title,
                                   const QString& body = {})
{
    core::Document& document =
        add<core::Document>(project, nid(number), core::DocumentKind::Prose, title);
    document.setBody(body);
    return document;
}

inline core::Category& addCategory(core::Project& project, int number, const QString& name,
                                   std::vector<core::FieldDefinition> fields = {},
                                   const core::ContentId& parent = {})
{
    core::Category category(nid(number), name);
    category.setParentId(parent);
    for (auto& field : fields)
        category.addField(std::move(field));
    EXPECT_TRUE(project.taxonomy().addCategory(std::move(category)));
    return *project.taxonomy().find(nid(number));
}

// Every object and every category as one compact JSON text: equal texts store equal files.
inline QByteArray projectBytes(const core::Project& project)
{
    QJsonObject objects;
    for (const auto& [id, object] : project.objects())
        objects.insert(id.toString(), app::objectToJson(*object));
    QJsonObject taxonomy;
    for (const auto& [id, category] : project.taxonomy().categories())
        taxonomy.insert(id.toString(), app::categoryToJson(category));
    return QJsonDocument(QJsonObject{{QStringLiteral("objects"), objects},
                                     {QStringLiteral("taxonomy"), taxonomy}})
        .toJson(QJsonDocument::Compact);
}

// Answers each request with the next scripted response and keeps a copy of every request.
class ScriptedProvider : public app::AiProvider
{
public:
    explicit ScriptedProvider(std::vector<app::AiResponse> responses)
        : responses_(responses.begin(), responses.end())
    {
    }

    app::AiResponse complete(const app::AiRequest& request) override
    {
        requests.push_back(request);
        if (responses_.empty())
            return app::AiResponse::failure(QStringLiteral("No scripted response left."));
        app::AiResponse response = std::move(responses_.front());
        responses_.pop_front();
        return response;
    }
    bool isConfigured() const override { return true; }

    std::vector<app::AiRequest> requests;

private:
    std::deque<app::AiResponse> responses_;
};

inline app::AiResponse answer(const QString& text, int totalTokens = 0)
{
    app::AiResponse response;
    response.ok = true;
    response.text = text;
    response.usage.totalTokens = totalTokens;
    return response;
}

inline app::AiResponse callTools(std::vector<app::AiToolCall> calls, int totalTokens = 0)
{
    app::AiResponse response;
    response.ok = true;
    response.toolCalls = std::move(calls);
    response.usage.totalTokens = totalTokens;
    return response;
}

// Waits for a worker's result while this thread keeps processing events (queued calls from
// the worker, replies of a peer on this thread). Gives up after a generous time so that a
// deadlock fails the test instead of hanging it.
template <typename T>
bool waitFor(const QFuture<T>& future, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!future.isFinished()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace ks::test
