#include "QuorCtl.h"
#include "components/Components.h"

#include <QCoreApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The registry beside the workstation's program (ours is installed with it) and the user's.
    qc::Components components(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + u'/');
    QuorCtl ctl(components, out, err);
    return ctl.run(app.arguments().mid(1));
}
