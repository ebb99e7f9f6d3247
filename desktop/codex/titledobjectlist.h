#pragma once
// The object list the small codex panels keep beside their editor: one item per object of
// a kind, in title order, each item holding its id as text under Qt::UserRole.

#include "core/objectsof.h"
#include "core/project.h"

#include <QString>

#include <vector>

class QListWidget;

namespace ks::desktop {

struct TitledObject
{
    QString title;
    core::ContentId id;
};

// Every object of class T in the project, in project order.
template <typename T>
std::vector<TitledObject> titledObjects(const core::Project& project)
{
    std::vector<TitledObject> objects;
    for (const T* object : core::objectsOf<T>(project))
        objects.push_back({object->title(), object->id()});
    return objects;
}

// Refills the list sorted by title, without signals, keeping the current item when its id
// is still there and otherwise making the first item current.
void refillTitledObjectList(QListWidget* list, std::vector<TitledObject> objects);

} // namespace ks::desktop
