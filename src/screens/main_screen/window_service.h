#pragma once

// What the main screen's back action does with the application window.
class WindowService {
public:
    virtual ~WindowService() = default;
    // Minimises the application window; false when that is not possible.
    virtual bool minimize() = 0;
    // Ends the application.
    virtual void quit() = 0;

    // The application's own: its top-level window and its quit.
    static WindowService &application();
};
