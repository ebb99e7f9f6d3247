#pragma once
// An entity's birth and death on the in-world calendar, each of which may be unknown. Works
// at day precision and changes nothing: the caller compares the result with the entity and
// pushes the lifespan command only when it differs.

#include "core/calendar.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace ks::desktop {

class EntityLifespanDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EntityLifespanDialog(core::Calendar calendar, QWidget* parent = nullptr);
    ~EntityLifespanDialog() override;

    void setLifespan(std::optional<std::int64_t> born, std::optional<std::int64_t> died);
    // The first minute of the chosen day, or no value when "Known" is not ticked; the instant
    // given to setLifespan, time of day included, while its day is still the one chosen.
    std::optional<std::int64_t> born() const;
    std::optional<std::int64_t> died() const;

private:
    struct DateEditor
    {
        QCheckBox* known = nullptr;
        QSpinBox* year = nullptr;
        QComboBox* month = nullptr;
        QSpinBox* day = nullptr;
        // What setLifespan gave, so that a date left as it was keeps its time of day.
        std::optional<std::int64_t> loaded;
    };

    DateEditor makeEditor(const QString& name);
    void load(DateEditor& editor, std::optional<std::int64_t> minute);
    std::optional<std::int64_t> read(const DateEditor& editor) const;
    void fitDays();

    core::Calendar calendar_;
    DateEditor born_;
    DateEditor died_;
};

} // namespace ks::desktop
