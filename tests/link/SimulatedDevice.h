#pragma once
// The set-up of the tests that talk to loftmate-sim over a pseudo-terminal:
// the simulator with its frame log in a temporary folder, a link of the
// test's own, and a fresh data folder.
#include "common/TempData.h"
#include "link/Communicatie.h"
#include "link/SimulatorProcess.h"

#include <QTemporaryDir>
#include <memory>

struct SimulatedDevice {
    QTemporaryDir dir;
    SimulatorProcess sim;
    SerialLink link;
    std::unique_ptr<TempData> data;

    QString logPath() const { return dir.filePath(QStringLiteral("sim.log")); }

    // Starts the simulator as the device of a software type; false when it
    // is missing or did not start.
    bool startDevice(int type) { return sim.start({QStringLiteral("--type"), QString::number(type)}, logPath()); }

    // Stops the simulator, lets go of the pseudo-terminal, closes the data.
    void stopDevice()
    {
        sim.stop();
        link.Open(-1);
        data.reset();
    }
};
