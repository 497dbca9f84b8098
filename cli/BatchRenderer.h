// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BatchPlan.h"

#include "CSignatureDesign.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

//! Renders the names of a batch plan with one style, colour style and size,
//! each into the file the plan gave it. The work is shared between worker
//! threads, each with a design of its own drawn from one shared catalogue.
class BatchRenderer final {
public:
    struct Settings {
        DesignSettings design; //!< every choice but the text, which each name gives
        QString format = QStringLiteral("png");
        //! Replace the files and links the plan chose among those already there
        //! (a link itself, never what it leads to); otherwise anything that
        //! appeared since the plan is left alone and the name fails.
        bool overwrite = false;
        //! A name too long to fit whole is not written, and fails.
        bool strict = false;
    };
    //! A name whose picture left its end out, too long to fit whole.
    struct Cut {
        int line; //!< of the batch file
        QString name;
        QString cutOff;      //!< what was left out
        bool written = true; //!< false when strict refused it
    };

    struct Report {
        QStringList written;  //!< paths written
        QStringList failures; //!< "path: reason", for names that could not be written
        QList<Cut> cut;       //!< in no particular order
        int notStarted = 0;   //!< names left when the batch was stopped
    };

    //! Called after each name with the number done and the total; from worker threads.
    using Progress = std::function<void(int done, int total)>;
    //! Asked before each name, from worker threads: true stops the batch
    //! there. The pictures being written are finished first.
    using StopCheck = std::function<bool()>;

    //! Makes the design each worker renders with.
    using DesignFactory = std::function<std::unique_ptr<CSignatureDesign>()>;

    explicit BatchRenderer(
        Settings settings,
        DesignFactory makeDesign = [] { return std::make_unique<CSignatureDesign>(); });

    Report Run(const QList<BatchPlan::Entry>& entries, const Progress& progress,
               const StopCheck& stopRequested = {}) const;

private:
    //! What became of one name.
    struct Drawn {
        CSignatureDesign::SaveOutcome outcome;
        QString cutOff; //!< what its picture left out
        bool refused = false;
    };

    Drawn RenderAndSave(CSignatureDesign& design, const BatchPlan::Entry& entry) const;
    static void Record(const BatchPlan::Entry& entry, const Drawn& drawn, Report& report);

    Settings m_settings;
    DesignFactory m_makeDesign;
};
