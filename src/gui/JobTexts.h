#pragma once

#include "workrecord/WorkRecord.h"

#include <QString>

class Desk;

// The work record's rows in the agent's language: the kinds, outcomes and steps of jobs, and
// the box that names a job the program stopped in.

QString JobKindText(const Desk& desk, JobKind kind);
QString JobOutcomeText(const Desk& desk, JobOutcome outcome);
// The last step a job did, as a sentence.
QString JobStepText(const Desk& desk, const JobRow& row);
// What the agent should look at in the terminal after a job stopped at that step.
QString JobCheckText(const Desk& desk, const JobRow& row);
// The box shown at a start for a job left in progress: what it was, its booking and ticket, its
// last step and what to check.
QString InterruptedJobText(const Desk& desk, const JobRow& row);
