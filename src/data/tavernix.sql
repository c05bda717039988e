-- The part of the restaurant system's database "tavernix" that the day's transfer writes and
-- reads: its order lines. The restaurant system owns the database and may hold more; lines it
-- keeps under another id are never touched by the transfer. Used by the tests.
CREATE TABLE IF NOT EXISTS pozorder (
  row_id   INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ridadr   INT NOT NULL DEFAULT 0,
  data     DATE NOT NULL,
  codart   VARCHAR(32) NOT NULL DEFAULT '',
  denu     VARCHAR(200) NOT NULL DEFAULT '',
  cant     DECIMAL(10,3) NOT NULL DEFAULT 1,
  pret     DECIMAL(10,2) NOT NULL DEFAULT 0,
  gest     INT NOT NULL DEFAULT 0,
  orderok  CHAR(1) NOT NULL DEFAULT 'N',
  id       INT NOT NULL DEFAULT 0,
  sters    CHAR(1) COLLATE utf8mb4_bin NOT NULL DEFAULT 'N',
  KEY pozorder_day_origin (data, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
