-- Run once when a connection opens.
PRAGMA foreign_keys = ON;  
CREATE TEMP TABLE audit(at TEXT, what TEXT);
INSERT INTO audit VALUES (datetime('now'), 'opened; ready');
SELECT COUNT(*) FROM audit;
