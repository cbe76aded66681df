#include "launcher/web/page_view_loader.h"

#include "platform/browser_sandbox.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

// Qt GUI's global share context, which the browser engine draws with. Qt declares this
// setter only in its private headers; it is exported for modules such as the engine.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The engine reads this when it starts; a value that the user set stays.
void SwitchOffSandboxWhereItCannotRun() {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") &&
        !platform::BrowserSandboxCanRun())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The engine needs a global share context, which Qt makes at start-up only when asked
// before the application object exists, at the price of starting OpenGL in every run.
// Made here instead, before the engine's library is loaded (which looks for it). Where no OpenGL
// context can be made the engine draws in software; the (empty) context still has to be there.
void MakeShareContext() {
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

}  // namespace

std::unique_ptr<PageView> LoadPageView(const std::string& folder, QWidget* parent,
                                       OpenLinkFunction openLink) {
    SwitchOffSandboxWhereItCannotRun();
    MakeShareContext();
    QLibrary module(QString::fromStdString(folder) + kPageViewModuleName);
    if (!module.load())
        return nullptr;
    const auto create =
        reinterpret_cast<CreatePageViewFunction>(module.resolve(kCreatePageViewName));
    return std::unique_ptr<PageView>(create ? create(parent, std::move(openLink)) : nullptr);
}
