// The task tools through the server: the board listing, creating a task with optional
// fields, and sparse updates, with their exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "core/task.h"

namespace ks::app {
namespace {

using test::ProjectSeed;
using test::ProjectToolsHarness;

// Adds a task and returns a reference into the seed, so callers can set further fields; use it
// before the seed is moved into a harness. The default index 0 leaves tasks with the same status
// level in the sort.
core::Task& addTask(ProjectSeed& seed, int number, const QString& title, const QString& board,
                    const QString& status, int sortIndex = 0)
{
    auto& task = seed.add<core::Task>(number, title);
    task.setBoard(board);
    task.setStatus(status);
    task.setSortIndex(sortIndex);
    return task;
}

// Tasks 1, 3 and 6 name one board in three spellings that differ in case and outer blanks, to show
// that they are grouped together. Tasks 2 and 5 are the only ones on the board Tasks and both are
// done, but 5 is excluded, so a listing shows at most task 2 there.
ProjectSeed boards()
{
    ProjectSeed seed;
    auto& query = addTask(seed, 1, "Query letter", "Submissions", "Writing");
    query.setPriority(core::TaskPriority::High);
    query.setDueDate(QDate(2025, 3, 1));
    addTask(seed, 2, "Outline act two", "Tasks", "Done").setDone(true);
    // Index -1 puts Synopsis ahead of Query letter, which has the same status and index 0 but was
    // added earlier.
    addTask(seed, 3, "Synopsis", " submissions", "Writing", -1);
    addTask(seed, 4, "Loose end", "", "Later").setPriority(core::TaskPriority::Low);
    addTask(seed, 5, "Secret", "Tasks", "Done").setAiExcluded(true);
    addTask(seed, 6, "Agent list", "SUBMISSIONS ", "Querying");
    return seed;
}

TEST(McpTaskTools, ListGroupsByBoardAndSortsByStatusAndIndex)
{
    ProjectToolsHarness harness;
    harness.open(boards());
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        QString text;
    };
    // Inside a board the status decides before the index: Querying precedes Writing although
    // Synopsis has the lower index. The shared heading keeps the spelling of task 6, the first one
    // listed under it, trailing blank included. A filter that finds nothing is echoed trimmed, "
    // TASKS " as 'TASKS'.
    const std::vector<Case> cases = {
        {"every board; boards equal after trimming and lower-casing form one group", {},
         "## Board: (default)\n"
         "- [ ] **Loose end** -- Later, low priority\n"
         "## Board: SUBMISSIONS \n"
         "- [ ] **Agent list** -- Querying\n"
         "- [ ] **Synopsis** -- Writing\n"
         "- [ ] **Query letter** -- Writing, high priority, due 2025-03-01\n"
         "## Board: Tasks\n"
         "- [x] **Outline act two** -- Done"},
        {"a board filter in other case, done tasks hidden",
         {{"board", " TASKS "}, {"include_done", false}}, "No tasks on the board 'TASKS'."},
        {"include_done that is no boolean counts as true",
         {{"board", "tasks"}, {"include_done", "no"}},
         "## Board: Tasks\n- [x] **Outline act two** -- Done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("list_tasks", c.arguments), true, c.text);
    }

    // With no board filter, a project whose tasks are all done and hidden answers as if it had
    // none.
    ProjectSeed done;
    addTask(done, 1, "Finished", "Tasks", "Done").setDone(true);
    ProjectToolsHarness allDone;
    allDone.open(std::move(done));
    test::expectCall(allDone.call("list_tasks", {{"include_done", false}}), true,
                     "No tasks yet.");
}

TEST(McpTaskTools, CreateTaskValidatesEverythingBeforeAnyChange)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // A missing board means Tasks, while a blank one is a choice: it files the task on the board
    // shown as "(default)" and is reported. The "Also set" list follows the tool's own order, not
    // the arguments', and sums up the submission fields as "submission"; an empty due date is
    // accepted and still named. Unknown priorities and submission types are echoed in lower case,
    // " Top " as 'top'.
    const std::vector<Case> cases = {
        {"only a title", {{"title", "  Revise  "}}, true,
         "Created the task 'Revise' on the Tasks board."},
        {"an empty board files it on the default board",
         {{"title", "Revise"}, {"board", " "}}, true,
         "Created the task 'Revise' on the (default) board. Also set: board."},
        {"fields named in their fixed order",
         {{"title", "Revise"}, {"submission_notes", "fee"}, {"priority", "High"},
          {"due", ""}, {"status", "Doing"}, {"description", " raw "}}, true,
         "Created the task 'Revise' on the Tasks board. Also set: description, status, "
         "priority, due date, submission."},
        {"a duplicate in other case and blanks", {{"title", " OUTLINE "}}, false,
         "A task titled 'OUTLINE' already exists; choose a distinct title so each task stays "
         "addressable."},
        {"a duplicate of an excluded task", {{"title", "secret"}}, false,
         "A task titled 'secret' already exists; choose a distinct title so each task stays "
         "addressable."},
        {"no title", {{"status", "Doing"}}, false, "create_task needs a non-empty \"title\"."},
        {"an unknown priority", {{"title", "Revise"}, {"priority", " Top "}}, false,
         "Unknown priority 'top'; use low, normal, high, or urgent."},
        {"a date the calendar lacks", {{"title", "Revise"}, {"due", "2025-02-30"}}, false,
         "The due date '2025-02-30' was not understood; use YYYY-MM-DD, or \"\" to clear it."},
        {"a date in another shape", {{"title", "Revise"}, {"due", "2025/03/01"}}, false,
         "The due date '2025/03/01' was not understood; use YYYY-MM-DD, or \"\" to clear it."},
        {"done as text", {{"title", "Revise"}, {"done", "true"}}, false,
         "\"done\" must be true or false."},
        {"an empty status", {{"title", "Revise"}, {"status", 3}}, false,
         "\"status\" must be a non-empty string (a board column)."},
        {"an unknown submission type", {{"title", "Revise"}, {"submission_type", "Editor"}},
         false,
         "Unknown submission_type 'editor'; use agent, publisher, magazine, contest, or other."},
        {"a bad submission date", {{"title", "Revise"}, {"submitted_on", "soon"}}, false,
         "The submitted_on date 'soon' was not understood; use YYYY-MM-DD, or \"\" to clear "
         "it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded anew for each row: the successful rows all create Revise, and a title may be used
        // once only.
        ProjectSeed seed;
        addTask(seed, 1, "Outline", "Tasks", "To Do");
        addTask(seed, 2, "Secret", "Tasks", "To Do").setAiExcluded(true);
        ProjectToolsHarness harness;
        harness.open(std::move(seed));
        test::expectCall(harness.call("create_task", c.arguments), c.ok, c.text);
        // One step however many fields were set, and none after a refusal, so a rejected value
        // cannot leave a half-filled task behind.
        EXPECT_EQ(harness.undoSteps(), c.ok ? 1 : 0);
    }
}

TEST(McpTaskTools, CreatedTaskHoldsItsDefaultsAndFields)
{
    ProjectToolsHarness harness;
    harness.open({});
    ASSERT_TRUE(harness.call("create_task", {{"title", "Plain"}}).ok);
    const core::Task* plain = harness.created<core::Task>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->board(), "Tasks");
    EXPECT_EQ(plain->status(), "To Do");
    EXPECT_EQ(plain->priority(), core::TaskPriority::Normal);

    ProjectToolsHarness full;
    full.open({});
    // Blanks are treated by field: they are trimmed from the due date and from submitted_to, but
    // submission_notes stays " as sent " as given. The submission type is matched without regard
    // to case.
    ASSERT_TRUE(full.call("create_task", {{"title", "Query"}, {"board", "Submissions"},
                                          {"done", true}, {"due", " 2025-04-01 "},
                                          {"submitted_to", " Agency "},
                                          {"submission_type", "Publisher"},
                                          {"submitted_on", "2025-03-02"},
                                          {"submission_notes", " as sent "}})
                    .ok);
    const core::Task* task = full.created<core::Task>();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->board(), "Submissions");
    EXPECT_TRUE(task->isDone());
    EXPECT_EQ(task->dueDate(), QDate(2025, 4, 1));
    EXPECT_EQ(task->submission(),
              (core::TaskSubmission{"Agency", core::SubmissionKind::Publisher, QDate(2025, 3, 2),
                                    " as sent "}));
    // The task and its fields were added in one step. The lookup is repeated after the undo
    // because the earlier pointer must not be relied on once the task is gone from the project.
    full.workspace->undoStack().undo();
    EXPECT_EQ(full.created<core::Task>(), nullptr) << "one undo takes the whole call back";
}

TEST(McpTaskTools, UpdateTaskChecksValuesFirstAndChangesOnlyWhatIsGiven)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // Values are checked before the task is looked up, so priority "asap" is reported although no
    // task Nope exists. An unknown key such as colour is ignored, and a call left without a known
    // one is refused, naming the eleven that count. Titles are compared trimmed and in any case,
    // which makes Twin ambiguous; the reply quotes both as stored.
    const std::vector<Case> cases = {
        {"a rename names the new title", {{"task", "outline"}, {"new_title", "Plan"}}, true,
         "Updated the task 'Plan' (title)."},
        {"a bad value is reported before the unknown task",
         {{"task", "Nope"}, {"priority", "asap"}}, false,
         "Unknown priority 'asap'; use low, normal, high, or urgent."},
        {"keys that are no task keys change nothing", {{"task", "Outline"}, {"colour", "red"}},
         false,
         "update_task changed nothing; provide at least one of new_title, description, "
         "status, board, done, priority, due, submitted_to, submission_type, submitted_on, or "
         "submission_notes."},
        {"several tasks by one name, with their boards",
         {{"task", "Twin"}, {"done", true}}, false,
         "The name 'Twin' matches 2 tasks: 'Twin' (board Tasks, status To Do); 'twin ' (board "
         "(default), status Doing). Make the name unique in the desktop app, or use a more "
         "specific name."},
        {"an excluded task", {{"task", "Secret"}, {"done", true}}, false,
         "'Secret' is excluded from AI and cannot be changed."},
        {"an unknown task", {{"task", "Nope"}, {"done", true}}, false,
         "No task named 'Nope' exists."},
        {"no task", {{"done", true}}, false, "update_task needs \"task\" (the task's title)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectSeed seed;
        addTask(seed, 1, "Outline", "Tasks", "To Do");
        addTask(seed, 2, "Twin", "Tasks", "To Do");
        addTask(seed, 3, "twin ", "", "Doing");
        addTask(seed, 4, "Secret", "Tasks", "To Do").setAiExcluded(true);
        ProjectToolsHarness harness;
        harness.open(std::move(seed));
        test::expectCall(harness.call("update_task", c.arguments), c.ok, c.text);
    }
}

TEST(McpTaskTools, UpdateTaskOverlaysTheSubmissionAndClearsDates)
{
    ProjectSeed seed;
    auto& task = addTask(seed, 1, "Query", "Submissions", "Querying");
    task.setDueDate(QDate(2025, 5, 1));
    // Four filled parts, of which the call below replaces just the notes; the other three must
    // survive.
    task.setSubmission({"Agency", core::SubmissionKind::Magazine, QDate(2025, 1, 1), "old"});
    ProjectToolsHarness harness;
    harness.open(std::move(seed));
    // For a board and a due date an empty string is a value that clears the field, so both are
    // reported as changed, in the fixed order and not in that of the arguments.
    test::expectCall(harness.call("update_task", {{"task", "Query"},
                                                  {"submission_notes", "new"},
                                                  {"due", ""},
                                                  {"board", ""}}),
                     true, "Updated the task 'Query' (board, due date, submission).");
    const core::Task* updated = harness.object<core::Task>(1);
    // The board is stored empty; "(default)" is only the name the replies print.
    EXPECT_EQ(updated->board(), "");
    EXPECT_FALSE(updated->dueDate().isValid());
    EXPECT_EQ(updated->submission(),
              (core::TaskSubmission{"Agency", core::SubmissionKind::Magazine, QDate(2025, 1, 1),
                                    "new"}));
    // A cleared due date disappears from the listed line instead of showing as blank.
    test::expectCall(harness.call("list_tasks"), true,
                     "## Board: (default)\n- [ ] **Query** -- Querying");
}

} // namespace
} // namespace ks::app
