#pragma once
// Emptying a layout whose widgets may still be running one of their own signals.

class QFormLayout;
class QLayout;

namespace ks::desktop {

// Takes every item out of the layout; its widgets are hidden at once and deleted once
// control returns to the event loop, so a rebuild may start from inside their signals.
void emptyLayoutLater(QLayout* layout);
// The same for a form, whose rows go too.
void emptyFormLater(QFormLayout* form);

} // namespace ks::desktop
