// The OpenAI-compatible test peer of the AI service tests, built into this program too.
#include "app/ai/fakeaiserver.cpp"
