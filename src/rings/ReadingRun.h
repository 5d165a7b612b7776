#pragma once
// The reading run of the fancier screen: one pigeon after the other at the
// antenna gives the fancier's rings their chip, from the ring the list
// stands on to the last one, and then new rings, until a reading ends the
// run (the key "C" at the device, Escape, a device error, or a chip the
// fancier already has). Each ring read is saved at once, so stopping in the
// middle keeps every ring read before.
#include <functional>

class SerialLink;

struct ReadingRun {
    SerialLink &link;
    // National list only ("Ask DBRing after reading ring"): each chip read
    // is given to the ring the user chooses instead.
    bool askDBRing = false;
    // Shows the ring choice modally; true when the user chose a ring with
    // OK, the national ring cursor then standing on it.
    std::function<bool()> chooseRing;
    // Repaints the screen after each ring saved.
    std::function<void()> repaint;

    void run();

private:
    bool fillPass();
    bool appendPass();
    void askPass();
    void repaintScreen() const;
};
