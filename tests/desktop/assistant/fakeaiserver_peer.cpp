// The chat tests talk to the same local OpenAI-compatible peer as the AI service tests;
// compiling it here keeps one copy of it.
#include "app/ai/fakeaiserver.cpp"
