-- Farovia's agency store, version 1: every desk's jobs in one table on the agency's PostgreSQL
-- server. Applied once by the agency's administrator (as the table's owner), in one transaction:
--
--     psql -v ON_ERROR_STOP=1 -1 -d farovia -f db/agency/001_jobs.sql
--
-- A desk logs in with a role of its own that is a member of farovia_desk; the role's name is the
-- desk's name in the table. A manager's login is a member of farovia_manager.
--
--     CREATE ROLE desk_lisbon_1 LOGIN PASSWORD '...' IN ROLE farovia_desk;
--     CREATE ROLE manager_lisbon LOGIN PASSWORD '...' IN ROLE farovia_manager;
--
-- Row-level security: a desk's role inserts and updates its own rows only, and reads no other
-- desk's; nobody but the owner deletes. A manager's role reads every desk's rows and writes none.

CREATE TABLE farovia_schema (
    version integer PRIMARY KEY,
    applied timestamptz NOT NULL DEFAULT now()
);
INSERT INTO farovia_schema (version) VALUES (1);

DO $$
BEGIN
    CREATE ROLE farovia_desk NOLOGIN;
EXCEPTION WHEN duplicate_object THEN NULL;
END $$;
DO $$
BEGIN
    CREATE ROLE farovia_manager NOLOGIN;
EXCEPTION WHEN duplicate_object THEN NULL;
END $$;

-- One row per job and desk, as the desk's work record holds it. `revision` counts the desk's
-- writes of the row: a row sent again, or late, never replaces a later one.
CREATE TABLE farovia_jobs (
    job_id uuid NOT NULL,
    desk text NOT NULL DEFAULT current_user,
    revision bigint NOT NULL CHECK (revision > 0),
    kind text NOT NULL CHECK (kind IN ('void', 'void-by-number', 'revalidation', 'exchange',
                                       'exchange-estimate', 'rollback', 'update')),
    day date NOT NULL,
    started timestamp(3) NOT NULL,
    ended text NOT NULL DEFAULT '',
    host text NOT NULL DEFAULT '',
    record_locator text NOT NULL DEFAULT '',
    passenger text NOT NULL DEFAULT '',
    ticket text NOT NULL DEFAULT '',
    new_ticket text NOT NULL DEFAULT '',
    coupons text NOT NULL DEFAULT '',
    step text NOT NULL DEFAULT '',
    outcome text NOT NULL CHECK (outcome IN ('in-progress', 'done', 'refused', 'cancelled',
                                             'interrupted')),
    host_line text NOT NULL DEFAULT '',
    detail text NOT NULL DEFAULT '',
    currency text NOT NULL DEFAULT '',
    old_fare text NOT NULL DEFAULT '',
    new_fare text NOT NULL DEFAULT '',
    collected text NOT NULL DEFAULT '',
    refunded text NOT NULL DEFAULT '',
    taxes_collected text NOT NULL DEFAULT '',
    taxes_refunded text NOT NULL DEFAULT '',
    tax_codes_collected text NOT NULL DEFAULT '',
    tax_codes_refunded text NOT NULL DEFAULT '',
    fee text NOT NULL DEFAULT '',
    total text NOT NULL DEFAULT '',
    forms_of_payment text NOT NULL DEFAULT '',
    filed_fare text NOT NULL DEFAULT '',
    host_money_line text NOT NULL DEFAULT '',
    received timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (job_id, desk)
);
-- "All desks" reads a day (or a range of days), every desk's rows.
CREATE INDEX farovia_jobs_day ON farovia_jobs (day, started);

ALTER TABLE farovia_jobs ENABLE ROW LEVEL SECURITY;

GRANT SELECT ON farovia_schema TO farovia_desk, farovia_manager;
GRANT SELECT, INSERT, UPDATE ON farovia_jobs TO farovia_desk;
GRANT SELECT ON farovia_jobs TO farovia_manager;

-- A desk's rows are those named after its login.
CREATE POLICY desk_own_rows ON farovia_jobs FOR ALL TO farovia_desk
    USING (desk = current_user) WITH CHECK (desk = current_user);
CREATE POLICY manager_reads_all ON farovia_jobs FOR SELECT TO farovia_manager
    USING (true);
