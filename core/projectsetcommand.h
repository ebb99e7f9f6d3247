#pragma once
// Defines the constructor of a named Set command over one collection of the project.
// Only for source files of the core.

#include "core/project.h"

#define KS_PROJECT_SET_COMMAND(Class, Type, getter, setter, label)                         \
    Class::Class(Project* project, Type value)                                              \
        : SetValueCommand(                                                                  \
              project, std::move(value), [](const Project& p) { return p.getter(); },       \
              [](Project& p, Type v) { p.setter(std::move(v)); }, QStringLiteral(label))    \
    {                                                                                       \
    }

