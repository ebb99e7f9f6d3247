// A Qt plug-in of some other application.

#include <QObject>
#include <QtPlugin>

class ForeignInterface
{
public:
    virtual ~ForeignInterface() = default;
    virtual int answer() const = 0;
};

// Ties the interface to the identifier used in the plug-in's metadata. It differs from the
// program's own, so Qt can load the library but the host refuses it.
Q_DECLARE_INTERFACE(ForeignInterface, "org.example.Foreign/1")

class ForeignPlugin : public QObject, public ForeignInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.Foreign/1")
    Q_INTERFACES(ForeignInterface)

public:
    int answer() const override { return 42; }
};

#include "foreignplugin.moc"
