-- Brings an order database made by an earlier schema up to date; safe to run again.
-- Logins, passwords and card codes compare exactly: "pw " is not "pw".
ALTER TABLE cards
  MODIFY codcard VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  MODIFY cod2    VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  MODIFY snume   VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  MODIFY spass   VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL;
