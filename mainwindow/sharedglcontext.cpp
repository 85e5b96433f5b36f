#include "mainwindow/sharedglcontext.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// QtGui's own setter of the shared context (exported, not in its public
// headers); the web engine registers its context through it as well.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

QOpenGLContext *deferredContext = nullptr;

void ReleaseContext()
{
    if (QOpenGLContext::globalShareContext() == deferredContext)
        qt_gl_set_global_share_context(nullptr);
    delete deferredContext;
    deferredContext = nullptr;
}

// Runs while the application object is built, before the web engine's own
// start-up routine: Qt runs the routines registered last first. The engine
// then finds a shared context and leaves it to us. Should the order ever be
// otherwise, the engine's created context stays and nothing is deferred.
void RegisterUncreatedContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    deferredContext = new QOpenGLContext;
    qt_gl_set_global_share_context(deferredContext);
    qAddPostRoutine(&ReleaseContext);
}

} // namespace

void SharedGlContext::DeferCreation()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qAddPreRoutine(&RegisterUncreatedContext);
}

bool SharedGlContext::Create()
{
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    if (!context)
        return false;
    if (context->isValid())
        return true;
    // As the engine would have asked for it when the application started.
    context->setFormat(QSurfaceFormat::defaultFormat());
    return context->create();
}
