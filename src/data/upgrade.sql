-- Brings an order database made by an earlier schema up to date; safe to run again.
-- Logins, passwords and card codes compare exactly: "pw " is not "pw".
ALTER TABLE cards
  MODIFY codcard VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  MODIFY cod2    VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  MODIFY snume   VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  MODIFY spass   VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL;

-- A label line of a holder missing from cards gets a label without a name instead of failing the fill.
ALTER TABLE zz2eg
  MODIFY nume  VARCHAR(120) NULL DEFAULT '',
  MODIFY marka VARCHAR(32)  NULL DEFAULT '',
  MODIFY email VARCHAR(160) NULL DEFAULT '';

-- The jobs' leases (see schema.sql).
CREATE TABLE IF NOT EXISTS joblock (
  name    VARCHAR(64)  NOT NULL PRIMARY KEY,
  holder  VARCHAR(120) NOT NULL DEFAULT '',
  host    VARCHAR(120) NOT NULL DEFAULT '',
  token   VARCHAR(64)  NOT NULL DEFAULT '',
  started DATETIME(3)  NOT NULL,
  renewed DATETIME(3)  NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Labels carry the quantity and the remark of their order line.
ALTER TABLE zz2eg
  MODIFY denu1 VARCHAR(480) NOT NULL DEFAULT '',
  MODIFY denu2 VARCHAR(480) NOT NULL DEFAULT '',
  MODIFY denu3 VARCHAR(480) NOT NULL DEFAULT '',
  MODIFY denu4 VARCHAR(480) NOT NULL DEFAULT '';
ALTER TABLE zz2re MODIFY denu VARCHAR(240) NOT NULL DEFAULT '', ADD COLUMN IF NOT EXISTS remark VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE zz2re2 MODIFY denu VARCHAR(240) NOT NULL DEFAULT '', ADD COLUMN IF NOT EXISTS remark VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE zz2re3 MODIFY denu VARCHAR(240) NOT NULL DEFAULT '', ADD COLUMN IF NOT EXISTS remark VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE zz2re4 MODIFY denu VARCHAR(240) NOT NULL DEFAULT '', ADD COLUMN IF NOT EXISTS remark VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE zz2re5 MODIFY denu VARCHAR(240) NOT NULL DEFAULT '', ADD COLUMN IF NOT EXISTS remark VARCHAR(255) NOT NULL DEFAULT '';
-- Every table the program writes has a primary key (a cluster needs one to replicate a table
-- reliably); work tables of databases made before had none.
ALTER TABLE zz2eg  ADD COLUMN IF NOT EXISTS row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST;
ALTER TABLE zz2re  ADD COLUMN IF NOT EXISTS row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST;
ALTER TABLE zz2re2 ADD COLUMN IF NOT EXISTS row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST;
ALTER TABLE zz2re3 ADD COLUMN IF NOT EXISTS row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST;
ALTER TABLE zz2re4 ADD COLUMN IF NOT EXISTS row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST;
ALTER TABLE zz2re5 ADD COLUMN IF NOT EXISTS row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST;
-- The payroll export makes its work tables anew, with a key.
DROP TABLE IF EXISTS tmp_exportoz, tmp_exportoz2;
