// brasa: an animated campfire in one window. Takes no arguments.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/form_host.h"
#include "app/principale.h"
#include "core/application.h"
#include "platform/atk/accessibility_bridge.h"

int main(int, char**) {
    using namespace brasa;
    try {
        FormHost::Settings settings;
        settings.onDisplay = true;
        settings.input = true;
        // The program-wide reference to the one form, valid from the start of its loading.
        settings.formReference = &fPrincipale;
        FormHost host(settings);
        // Declared after the host, so it lets go of the form before the form goes.
        std::unique_ptr<AccessibilityBridge> accessibility;
        TApplication& application = host.application();
        TfPrincipale& form = host.createForm();
        host.run([&] {
            // Connected once the first picture is on the screen, so that the bus's round trips never delay it.
            accessibility = AccessibilityBridge::start(form, "brasa");
            if (accessibility) application.onLoopTurn = [&accessibility] { accessibility->serve(); };
        });
        return 0;
    } catch (const std::exception& e) {
        // One line, whatever the message holds (a shader compiler's log runs over several).
        std::string message = e.what();
        for (char& c : message)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "brasa: fatal error: %s\n", message.c_str());
        return 1;
    }
}
