#pragma once

// The OpenGL context the home page's web view shares with the window.
//
// The web engine asks for one shared context before the application object
// exists and, left alone, creates it while the application object is built.
// With a software renderer (no GPU driver, a virtual display) that loads the
// renderer and its code generator and costs about as much as everything else
// on the way to the login dialog together. The context is needed only once
// the home page's view is built, after the login; DeferCreation() leaves it
// uncreated until Create() is called.
class SharedGlContext {
public:
    // Call before the application object is built, instead of setting
    // Qt::AA_ShareOpenGLContexts: sets that attribute and registers the
    // context uncreated when the application object is built.
    static void DeferCreation();

    // Call before the first web view is built. Creates the registered context
    // if it is not created yet; true when a usable shared context exists.
    static bool Create();
};
