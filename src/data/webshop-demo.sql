-- Demo web orders for the local demo's web shop: run on every start of the demo, after
-- webshop-schema.sql, in the shop's database (named after the site code):
--   mariadb vesta1 < webshop-demo.sql
-- The demo shop holds nothing but these orders: they are made anew for the working days of the
-- coming week (tomorrow to a week ahead), from the demo order database's offer of each day, so
-- that "Cuplare Data" on the reports form has orders to couple. Each day:
--   Popescu Ana     two of the day's dishes                    confirmed
--   Smith John      half a portion of the third, English name  shipped
--   Neagu Bianca    the first dish                             a checkout never confirmed (left out)
--   Vasile Ionescu  the second dish                            a customer who is no card holder (skipped)
-- A customer's last name holds the card holder's number (cards.row_id of the order database
-- corvisan_order_vesta1, the demo's). Statements end with a semicolon at the end of a line.

SET NAMES utf8mb4;

DELETE FROM oc_order_product;
DELETE FROM oc_order;
DELETE FROM oc_customer;

INSERT INTO oc_customer (customer_id, firstname, lastname)
SELECT 1, 'Ana', CAST(row_id AS CHAR) FROM corvisan_order_vesta1.cards WHERE snume = 'ana.pop'
UNION ALL SELECT 2, 'John', CAST(row_id AS CHAR) FROM corvisan_order_vesta1.cards WHERE snume = 'john.smith'
UNION ALL SELECT 3, 'Bianca', CAST(row_id AS CHAR) FROM corvisan_order_vesta1.cards WHERE snume = 'bianca.neagu'
UNION ALL SELECT 4, 'Vasile', 'Ionescu';

-- Order k*10 + customer for the day k days ahead.
INSERT INTO oc_order (order_id, customer_id, order_status_id)
SELECT dd.k * 10 + s.customer, s.customer, s.status
FROM (SELECT k FROM (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
                     UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7) ks
      WHERE WEEKDAY(CURDATE() + INTERVAL k DAY) < 5) dd
CROSS JOIN (SELECT 1 AS customer, 1 AS status UNION ALL SELECT 2, 5 UNION ALL SELECT 3, 0
            UNION ALL SELECT 4, 1) s;

-- The day's dishes picked in group order (F1, F2, G, S, D, T); product ids numbered as a publication numbers them.
INSERT INTO oc_order_product (order_id, product_id, name, model, quantity, price)
SELECT x.k * 10 + m.customer, 100000 * (WEEKDAY(x.d) + 1) + x.pos - 1,
       IF(m.customer = 2 AND x.denu2 <> '', x.denu2, x.denu),
       CONCAT(DATE_FORMAT(x.d, '%d%m%y_'), x.codart), m.quantity, x.pret
FROM (SELECT dd.k, dd.d, o.codart, o.denu, o.denu2, o.pret,
             o.sters = 'N' AND o.grupa IN ('S', 'F1', 'F2', 'G', 'D', 'T') AS dish,
             ROW_NUMBER() OVER (PARTITION BY o.data ORDER BY o.grupa, o.denu) AS pos,
             ROW_NUMBER() OVER (PARTITION BY o.data, o.sters = 'N' AND o.grupa IN ('S', 'F1', 'F2', 'G', 'D', 'T')
                                ORDER BY FIELD(o.grupa, 'F1', 'F2', 'G', 'S', 'D', 'T'), o.denu) AS rn
      FROM (SELECT k, CAST(CURDATE() + INTERVAL k DAY AS DATE) AS d
            FROM (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
                  UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7) ks
            WHERE WEEKDAY(CURDATE() + INTERVAL k DAY) < 5) dd
      JOIN corvisan_order_vesta1.pozoferta o ON o.data = dd.d) x
JOIN (SELECT 1 AS customer, 1 AS pick, 1.000 AS quantity UNION ALL SELECT 1, 2, 1 UNION ALL SELECT 2, 3, 0.5
      UNION ALL SELECT 3, 1, 1 UNION ALL SELECT 4, 2, 1) m ON m.pick = x.rn AND x.dish;
