// kestrine-mcp: serves one Kestrine project to an AI agent over the Model Context Protocol.

#include "mcp/server/program.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    try {
        return ks::app::runServer(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrine-mcp: fatal: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "kestrine-mcp: fatal: unknown error\n");
    }
    return 3;
}
